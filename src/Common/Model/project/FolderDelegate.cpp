#include "Common/Model/project/FolderDelegate.h"

#include <array>

void TFolderDelegate::AddFolder(TFolder* Folder)
{
    FFolders.emplace_back(Folder);
    const TFolder& First = *FFolders.front();
    SetFolderKind(First.FolderKind());
    double Common = First.GetPrecision();
    // Precisions 0.01, 1.0 and 0.01 still end as 0: the third differs from the 0 left by the
    // second.
    for (const TInstantPtr<TFolder>& Each : FFolders)
        if (Each->GetPrecision() != Common)
            Common = 0;
    SetPrecision(Common);
}

void TFolderDelegate::ApplyToFolders()
{
    for (const TInstantPtr<TFolder>& Each : FFolders) {
        Each->SetFolderKind(FolderKind());
        // A precision on which the folders differ (shown as 0) leaves each its own.
        if (FolderKind() != fkFixedCosts && GetPrecision() != 0)
            Each->SetPrecision(GetPrecision());
    }
}

void TFolderDelegate::UpdateFixedCosts()
{
    TFolder::UpdateFixedCosts();
    static constexpr std::array<double, 3> Precisions = {0.01, 1.0, 0};
    const int Kind = FolderKind();
    // A kind outside 0 to 2 keeps the precision it had.
    if (Kind >= 0 && Kind < int(Precisions.size()))
        SetPrecision(Precisions[size_t(Kind)]);
}
