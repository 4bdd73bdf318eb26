// What the content page offers a line beside its subject: the optional extras of its assembly
// and the subjects supplemental to it, from the icons of its text and after a post.
#include "ui/project/views/ContentView.h"

#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ExtrasEditForm.h"
#include "ui/project/views/NoteEditForm.h"

#include "ui/project/dialogs/CheckListEditForm.h"

#include "Common/Agents/ExtrasCandidate.h"
#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/project/Line.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

// Finds the icon by its place: the index in TextIcons is the slot handed to TextIconRect, so the
// second icon answers for slot 1. The result is true only for a click inside an icon's rectangle;
// another column, a cell without a node and the rest of the text give false.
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
        // When EditNote returns false the other branches do not match either, so only the repaint
        // below remains.
        if (Icons[Slot] == tiNote && EditNote(Row->Note())) {
            RefreshView();
            DoChanged();
        } else if (Icons[Slot] == tiExtras)
            OfferExtras({Row}, false);
        else if (Icons[Slot] == tiRelatedLabour)
            OfferSupplementals(Row);
        FGrid->viewport()->update();
        return true;
    }
    return false;
}

// Collects first, asks second and applies last, so a dialog that does not end with OK returns
// before any candidate is applied. The result is true only when the extras were applied; nodes
// that are no lines and lines without candidates are passed over.
bool TNodeContentViewForm::OfferExtras(const std::vector<TAbacusNode*>& Nodes, bool KeepQuantities)
{
    // Offered owns the candidates while the editor gets plain pointers; the editor lives in the
    // inner block and is gone before they are.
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
    // The dialog is skipped only when quantities are kept and every candidate is imposed. With two
    // lines of which one is imposed it opens for both, and a click on the icon, which passes
    // false, opens it regardless.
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

// Fills Chosen and nothing more; inserting the lines is left to the caller. When no subjects are
// found or the dialog is cancelled, Chosen stays as it came.
void TNodeContentViewForm::ChooseSupplementals(const std::vector<TAbacusNode*>& Nodes,
                                               std::vector<TInstantPtr<TAbacusNode>>& Chosen)
{
    TSubjectList Subjects;
    for (TAbacusNode* Node : Nodes)
        if (auto* Line = InstantCast<TLine>(Node); Line && Line->Subject())
            Line->Subject()->AddSupplementalContent(Subjects);
    if (Subjects.empty())
        return;
    auto Form = CreateForm<TCheckListEditForm>(this);
    Form->setWindowTitle(u"Vælg supplerende emner"_s);
    // The subject's pointer is the key by which IsChecked is asked below; a subject without text
    // is listed by its caption.
    for (const TInstantPtr<TSubject>& Subject : Subjects)
        Form->SetItem(Subject->GetText().isEmpty() ? Subject->Caption() : Subject->GetText(), Subject.get(),
                      false);
    if (Form->exec() != mrOk)
        return;
    for (const TInstantPtr<TSubject>& Subject : Subjects)
        if (Form->IsChecked(Subject.get())) {
            TInstantPtr<TLine> Line = InstantCreate<TLine>();
            Line->SetProject(Project());
            Line->SetSubject(Subject.get());
            Chosen.emplace_back(Line.get());
        }
}

// GoToNode clears the selection, so AfterPost reads the selected nodes before it calls this.
void TNodeContentViewForm::OfferSupplementals(TAbacusNode* Node)
{
    std::vector<TInstantPtr<TAbacusNode>> Chosen;
    ChooseSupplementals({Node}, Chosen);
    if (Chosen.empty() || !FContainer || !MayChangeRows())
        return;
    // After the node: the rows are inserted before the one below it.
    GoToNode(Node);
    FExposer.Next();
    InsertNodes(Chosen);
}
