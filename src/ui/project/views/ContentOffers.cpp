// What the content page offers a line beside its subject: the optional extras of its assembly,
// from the icons of its text and after a post.
#include "ui/project/views/ContentView.h"

#include "ui/project/views/ContentGrid.h"

#include "Common/Agents/ExtrasCandidate.h"
#include "Common/Model/project/Line.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"

#include <algorithm>
#include <memory>

bool TNodeContentViewForm::TextIconClick(const QModelIndex& Index, const QPoint& Position)
{
    const TTrenqoGridColumn* Clicked = FGrid->ColumnAt(Index.column());
    auto* Row = InstantCast<TAbacusNode>(FGrid->ObjectOf(Index));
    if (!Clicked || !Row || Clicked->FieldName() != u"Text")
        return false;
    const std::vector<TTextIcon> Icons = TextIcons(Row);
    const QRect Cell = FGrid->visualRect(Index);
    for (std::size_t Slot = 0; Slot < Icons.size(); ++Slot) {
        if (!TextIconRect(Cell, int(Slot)).contains(Position))
            continue;
        // The note editor and the choice of supplemental subjects are not there yet: their
        // icons take the click and open nothing.
        if (Icons[Slot] == tiExtras)
            OfferExtras({Row}, false);
        return true;
    }
    return false;
}

bool TNodeContentViewForm::OfferExtras(const std::vector<TAbacusNode*>& Nodes, bool KeepQuantities)
{
    std::vector<std::unique_ptr<TExtrasCandidate>> Offered;
    for (TAbacusNode* Node : Nodes)
        if (auto* Line = InstantCast<TLine>(Node)) {
            auto Candidate = std::make_unique<TExtrasCandidate>(Line, true, KeepQuantities);
            if (Candidate->HasCandidates())
                Offered.push_back(std::move(Candidate));
        }
    // Extras that every assembly imposes apply at once, with their quantities; the others wait
    // for the extras editor, which is not there yet.
    const bool Imposed = KeepQuantities && !Offered.empty() &&
                         std::all_of(Offered.begin(), Offered.end(), [](const auto& Candidate) {
                             return Candidate->GetIsAssemblyExtrasImposed();
                         });
    if (!Imposed)
        return false;
    for (const auto& Candidate : Offered)
        Candidate->Apply();
    RefreshView();
    DoChanged();
    return true;
}
