// What the content page offers a line beside its subject: the optional extras of its assembly,
// from the icons of its text and after a post.
#include "ui/project/views/ContentView.h"

#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ExtrasEditForm.h"
#include "ui/project/views/NoteEditForm.h"

#include "Common/Agents/ExtrasCandidate.h"
#include "Common/Model/project/Line.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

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
        // The choice of supplemental subjects is not there yet: its icon takes the click and
        // opens nothing.
        if (Icons[Slot] == tiNote && EditNote(Row->Note())) {
            RefreshView();
            DoChanged();
        } else if (Icons[Slot] == tiExtras)
            OfferExtras({Row}, false);
        FGrid->viewport()->update();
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
    if (Offered.empty())
        return false;
    // Extras that every assembly imposes apply at once, with their quantities.
    const bool Imposed = std::all_of(Offered.begin(), Offered.end(), [](const auto& Candidate) {
        return Candidate->GetIsAssemblyExtrasImposed();
    });
    if (!KeepQuantities || !Imposed) {
        auto Editor = CreateForm<TNodeExtrasEditForm>();
        Editor->setWindowTitle(u"Enhedsrelaterede tillægsydelser"_s);
        for (const auto& Candidate : Offered)
            Editor->AddCandidate(Candidate.get());
        Editor->UpdateActions();
        if (Editor->exec() != mrOk)
            return false;
    }
    for (const auto& Candidate : Offered)
        Candidate->Apply();
    RefreshView();
    DoChanged();
    return true;
}
