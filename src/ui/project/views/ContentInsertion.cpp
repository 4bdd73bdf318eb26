// Lines that arrive on the content page from elsewhere: inserted before the current row with
// their assemblies settled and their extras offered, and the selected lines copied out.
#include "ui/project/views/ContentView.h"

#include "ui/project/views/ContentGrid.h"

#include "Common/AbacusFolder.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Line.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "platform/binding/InstantField.h"
#include "platform/persistence/InstantNotifiers.h"

#include <QScopeGuard>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

TInstantPtr<TAbacusNode> CopyOf(TAbacusNode* Node)
{
    return InstantCast<TAbacusNode>(Node->Clone(Node->OwnConnector()));
}

} // namespace

void TNodeContentViewForm::CopySelectedLinesTo(TAbacusFolder* Folder)
{
    if (!Folder)
        return;
    // Selected nodes that are not lines are skipped, and the folder receives clones, so the
    // originals stay where they are.
    for (TAbacusNode* Selected : SelectedNodes())
        if (InstantCast<TLine>(Selected))
            Folder->Add(CopyOf(Selected).get());
}

void TNodeContentViewForm::InsertLines(const std::vector<TInstantPtr<TAbacusNode>>& Lines,
                                       bool FixAssemblies)
{
    // One null entry rejects the whole batch before anything changes. InsertNodes relies on the
    // check for an empty list, as it reads the first node unasked.
    if (!FContainer || !MayChangeRows() || Lines.empty() ||
        std::find(Lines.begin(), Lines.end(), nullptr) != Lines.end())
        return;
    // Has to be read now, because the insertion ends the insert state and changes the record
    // count.
    const bool ReplaceRow = FExposer.State() == TInstantDataSetState::Insert || FExposer.RecordCount() == 0;
    FGrid->clearSelection();
    if (GlobalObjects().GetPreferences().GetUserSettings().FOptionFixMissingAssembly)
        for (const TInstantPtr<TAbacusNode>& Node : Lines) {
            auto* Line = InstantCast<TLine>(Node.get());
            auto* Product = Line ? InstantCast<TProduct>(Line->Subject()) : nullptr;
            // With FixAssemblies set, only products without an assembly are asked about; otherwise
            // every product line is.
            if (!Product || (FixAssemblies && Product->GetAssemblyCount() > 0))
                continue;
            const TInstantPtr<TSubject> Mounted = ChooseMounting(Product, nullptr, true);
            // Nothing has been inserted yet at this point, so giving no answer for one product
            // calls off the whole insertion.
            if (!Mounted)
                return;
            Line->SetSubject(Mounted.get());
        }
    // All starts as a copy, so the caller's list keeps its entries whatever is chosen; All is what
    // gets inserted.
    std::vector<TInstantPtr<TAbacusNode>> All = Lines;
    std::vector<TAbacusNode*> Offered;
    for (const TInstantPtr<TAbacusNode>& Node : Lines)
        Offered.push_back(Node.get());
    ChooseSupplementals(Offered, All);
    std::vector<TAbacusNode*> Inserted;
    {
        // The guard captures the former value before the flag is set and puts it back even when an
        // exception leaves the block.
        const auto Restore = qScopeGuard([this, Inserting = FInserting] { FInserting = Inserting; });
        FInserting = true;
        Inserted = InsertNodes(All);
        OfferExtras(Inserted, GlobalObjects().GetPreferences().GetUserSettings().FOptionUseExtrasQuantity);
    }
    if (Inserted.size() > 1)
        GoToNode(Inserted.front());
    // A single line in place of the new row is followed by a new row, as a typed one is.
    if (Inserted.size() == 1 && ReplaceRow)
        FRowAsNew = Inserted.front();
    // The next post of these lines has nothing more to offer.
    FInsertedLines = true;
    const QModelIndex Quantity =
        FGrid->NodeOfRecord(FExposer.RecNo(), FGrid->SectionOf(Column(u"DisplayQuantity"_s)));
    if (Quantity.isValid()) {
        FGrid->setCurrentIndex(Quantity);
        FGrid->edit(Quantity);
    }
}

std::vector<TAbacusNode*>
TNodeContentViewForm::InsertNodes(const std::vector<TInstantPtr<TAbacusNode>>& Nodes)
{
    std::vector<TAbacusNode*> Inserted;
    // On a new row the first line is written into that row instead of being added beside it; the
    // remaining nodes follow as copies.
    bool FillRow = FExposer.State() == TInstantDataSetState::Insert;
    // Only a line can take the new row's place.
    if (FillRow && !InstantCast<TLine>(Nodes.front().get())) {
        FExposer.Cancel();
        FillRow = false;
    }
    // Where the next node goes; none appends them all.
    std::optional<int> Index;
    if (!FillRow)
        if (TAbacusNode* Current = CurrentNode())
            Index = Current->GetIndex();
    {
        TInstantNotificationSuspender Quiet;
        FExposer.DisableControls();
        // Declared after Quiet, so it is destroyed first: the controls are enabled again before
        // the suspender is released.
        const auto Enable = qScopeGuard([this] { FExposer.EnableControls(); });
        for (const TInstantPtr<TAbacusNode>& Node : Nodes) {
            // The exchange lets only the first node try to fill the row. That node was checked to
            // be a line above, which is what makes the static_cast valid.
            if (std::exchange(FillRow, false)) {
                auto* Source = static_cast<TLine*>(Node.get());
                // Whatever was typed as a number is emptied before the post; the subject comes
                // from Source afterwards.
                if (TInstantField* Number = FExposer.FindField(u"Number"_s))
                    FExposer.WriteField(*Number, QString());
                FExposer.Post();
                if (auto* Row = InstantCast<TLine>(CurrentNode())) {
                    Row->SetSubject(Source->Subject());
                    Row->SetQuantity(Source->GetQuantity());
                    Inserted.push_back(Row);
                    // If the filled row has index 3, the next copy goes to 4 and the one after to
                    // 5; once the index reaches the node count, Add takes over.
                    Index = Row->GetIndex() + 1;
                    continue;
                }
            }
            TInstantPtr<TAbacusNode> Copy = CopyOf(Node.get());
            if (Index && *Index < FContainer->GetNodeCount())
                FContainer->Insert(*Index, Copy.get());
            else
                FContainer->Add(Copy.get());
            if (Index)
                ++*Index;
            Inserted.push_back(Copy.get());
        }
    }
    FExposer.Refresh();
    // Without an index everything was appended, so the last record is the place to be. For several
    // nodes at an index the cursor is left to InsertLines, which goes to the first of them.
    if (!Index)
        FExposer.Last();
    else if (Inserted.size() == 1)
        FExposer.GotoObject(Inserted.front());
    DoChanged();
    return Inserted;
}
