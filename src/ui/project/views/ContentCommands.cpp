// The commands of the content page: clipboard, delete, insert, move, convert and the line flags,
// with the state of their actions.
#include "ui/project/views/ContentView.h"

#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ProductInformation.h"

#include "ui/project/dialogs/SubjectForms.h"

#include "Common/AbacusFolder.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Element.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalMembers.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Line.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/forms/CustomEdit.h"
#include "foundation/utils/Utility.h"
#include "platform/binding/InstantPropertyAccess.h"
#include "platform/persistence/InstantNotifiers.h"

#include <QAction>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Carries out the page's commands on the selected rows, or on the current row when none is
// selected, and decides which actions are available. SelectedNodes keeps its answer until
// ForgetSelection, so commands that change the rows have to drop it. A typical change posts the
// open edits, alters the nodes, refreshes the exposer, goes back to a node and reports through
// DoChanged. Several commands test their conditions again instead of relying on the action's
// state. The enumerators index the caption, key and action tables of the flags, so their order
// must match those in ContentActions.cpp.
enum TFlagFamily { ffIgnoreArticlePrice, ffIgnoreQuantity, ffLocked, ffActive, ffApproved };

bool IsFolder(TAbacusNode* Node)
{
    return InstantCast<TAbacusFolder>(Node) != nullptr;
}

bool IsModuleLine(TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    return Line && InstantCast<TModule>(Line->Subject());
}

// What the edit subject command edits: the folder, or the line's subject (an assembly through
// its element).
TInstantObject* EditedObject(TAbacusNode* Node)
{
    if (IsFolder(Node))
        return Node;
    auto* Line = InstantCast<TLine>(Node);
    TSubject* Subject = Line ? Line->Subject() : nullptr;
    // An assembly is edited through its element, so the form looked up later is that of the
    // element's class.
    if (auto* Assembly = InstantCast<TAssembly>(Subject))
        return Assembly->Element();
    // Null for a line without a subject; HasEditForm answers false to that.
    return Subject;
}

// Takes null, so the result of EditedObject can be passed straight in. The form is looked up by
// the object's class at run time, not by its declared type.
bool HasEditForm(TInstantObject* Object)
{
    return Object && TCustomEditForm::HasEditForm(InstantInstanceOf(Object).MetaObject);
}

// The condition for the ignore price family: UpdateToggleActions shows its actions, and
// FlagActionExecute runs them, only when every selected node passes.
bool IsAssemblyLine(TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    return Line && InstantCast<TAssembly>(Line->Subject());
}

// Whether a family applies to the node: the ignore flags to lines only, the others to every node
// (a folder keeps its own answer).
bool FlagApplies(int Family, TAbacusNode* Node)
{
    if (Family == ffIgnoreArticlePrice || Family == ffIgnoreQuantity)
        return InstantCast<TLine>(Node) != nullptr;
    return Node != nullptr;
}

// Reads one flag. The ignore flags are false for a node that is not a line; the other families use
// Node directly, so it must not be null. Callers ask FlagApplies first.
bool FlagOf(int Family, TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    switch (Family) {
    case ffIgnoreArticlePrice:
        return Line && Line->IgnoreArticlePrice();
    case ffIgnoreQuantity:
        return Line && Line->IgnoreQuantity();
    case ffLocked:
        return Node->GetIsLocked();
    case ffActive:
        return Node->GetIsActive();
    default:
        return Node->GetIsStateDefault();
    }
}

// Writes one flag. The ignore flags do nothing on a node that is not a line. Ignore quantity,
// active and approved also mark the node dirty; ignore price and locked only set their value.
void SetFlag(int Family, TAbacusNode* Node, bool Value)
{
    auto* Line = InstantCast<TLine>(Node);
    switch (Family) {
    case ffIgnoreArticlePrice:
        if (Line)
            Line->SetIgnoreArticlePrice(Value);
        break;
    case ffIgnoreQuantity:
        if (Line) {
            Line->SetIgnoreQuantity(Value);
            Line->SetIsDirty(true);
        }
        break;
    case ffLocked:
        Node->SetIsLocked(Value);
        break;
    case ffActive:
        Node->SetIsActive(Value);
        Node->SetIsDirty(true);
        break;
    // Approved is stored as the default state: switching it off leaves the node in a state that is
    // not the default.
    default:
        Node->SetIsStateDefault(Value);
        Node->SetIsDirty(true);
        break;
    }
}

} // namespace

// Returns a reference to the kept list, not a copy, so a caller must not hold on to it past the
// point where the list is filled again.
const std::vector<TAbacusNode*>& TNodeContentViewForm::SelectedNodes()
{
    if (FSelectionKnown)
        return FSelection;
    FSelection.clear();
    for (TInstantObject* Object : FGrid->SelectedObjects())
        if (auto* Selected = InstantCast<TAbacusNode>(Object))
            FSelection.push_back(Selected);
    // With nothing selected the current row stands in, so commands need no separate case for it.
    // The list is empty only if there is no current node either.
    if (FSelection.empty())
        if (TAbacusNode* Current = CurrentNode())
            FSelection.push_back(Current);
    FSelectionKnown = true;
    return FSelection;
}

// Runs Action on the selected nodes that pass Filter, after one question for them all. Returns how
// many were handled: 0 if none passed or the user declined, and then nothing is refreshed or
// reported.
int TNodeContentViewForm::ForEachSelected(const std::function<bool(TAbacusNode*)>& Filter,
                                          const std::function<TAbacusNode*(TAbacusNode*)>& Action,
                                          const QString& ManyQuestion, const QString& OneQuestion,
                                          bool DefaultYes)
{
    // A list of its own, because Action may restructure the tree while the loop runs; the filter
    // is asked for all nodes before the first one changes.
    std::vector<TInstantPtr<TAbacusNode>> Nodes;
    for (TAbacusNode* Selected : SelectedNodes())
        if (!Filter || Filter(Selected))
            Nodes.emplace_back(Selected);
    if (Nodes.empty())
        return 0;
    // A single node is named by its text, several by their number: three folders give "Omdan 3
    // mapper til linier?". An empty question skips the confirmation.
    const QString Question =
        Nodes.size() == 1 ? OneQuestion.arg(Nodes.front()->GetText()) : ManyQuestion.arg(Nodes.size());
    if (!Question.isEmpty() && !UserInteraction().Confirm(Question, DefaultYes))
        return 0;
    // Overwritten on each turn, so only the last node's result counts; null leaves the cursor
    // where the refresh put it.
    TAbacusNode* Last = nullptr;
    {
        // Both objects end with this block, so the notifications are held back during the changes
        // but not during the refresh below.
        THourglass Hourglass;
        TInstantNotificationSuspender Quiet;
        for (const TInstantPtr<TAbacusNode>& Each : Nodes)
            Last = Action(Each.get());
    }
    // The rows are read again before GoToNode, since the node to go to may be one that Action has
    // just brought into the list.
    FExposer.Refresh();
    ForgetSelection();
    if (Last)
        GoToNode(Last);
    DoChanged();
    return int(Nodes.size());
}

void TNodeContentViewForm::PutSelectionOnClipboard(int Mode)
{
    TClipBoard& Clipboard = GlobalObjects().GetClipboard();
    Clipboard.Clear();
    Clipboard.SetMode(Mode);
    // Lets a paste in another page find this one and refresh it.
    Clipboard.SetSource(this);
    for (TAbacusNode* Selected : SelectedNodes())
        Clipboard.Add(Selected);
}

// Removes no rows itself: the nodes stay where they are, on the clipboard in cut mode, and OnCut
// tells the host.
void TNodeContentViewForm::EditCutActionExecute()
{
    PutSelectionOnClipboard(TAbacusClipboard::cmCut);
    if (OnCut)
        OnCut(*this);
}

void TNodeContentViewForm::EditCopyActionExecute()
{
    PutSelectionOnClipboard(TAbacusClipboard::cmCopy);
}

void TNodeContentViewForm::EditPasteActionExecute()
{
    TClipBoard& Clipboard = GlobalObjects().GetClipboard();
    if (!FContainer || !Clipboard.CanPasteNodes() || !MayChangeRows())
        return;
    {
        THourglass Hourglass;
        // Posted before the place is tested, so that CanPasteAtCursor judges the row the cursor is
        // on after posting.
        DoPostEdits();
        if (!CanPasteAtCursor())
            return;
        // At the end (no rows, or past the last) the nodes go into the folder, else before the row.
        if (TAbacusNode* Current = CurrentNode())
            Clipboard.Paste(Current, TAbacusClipboard::pmBefore);
        else
            Clipboard.Paste(FContainer.get(), TAbacusClipboard::pmInto);
    }
    FGrid->clearSelection();
    FExposer.Refresh();
    // After a paste from another content page, that page reads its rows again too, because a cut
    // may have taken nodes out of it. This page is already refreshed and is left out.
    if (auto* Source = static_cast<QObject*>(Clipboard.Source()); Source && Source != this)
        if (auto* Other = qobject_cast<TNodeContentViewForm*>(Source))
            Other->ContentExposer().Refresh();
    ForgetSelection();
    DoChanged();
}

// Has to pick the same target as EditPasteActionExecute: before the current row, or into the
// folder when there is none. It also decides whether the paste action is enabled.
bool TNodeContentViewForm::CanPasteAtCursor() const
{
    const TClipBoard& Clipboard = GlobalObjects().GetClipboard();
    if (!FContainer || !Clipboard.CanPasteNodes())
        return false;
    TAbacusNode* Current = CurrentNode();
    return Current ? Clipboard.CanPasteAt(Current, TAbacusClipboard::pmBefore)
                   : Clipboard.CanPasteAt(FContainer.get(), TAbacusClipboard::pmInto);
}

void TNodeContentViewForm::EditDeleteActionExecute()
{
    if (!MayChangeRows())
        return;
    const std::vector<TAbacusNode*>& Selected = SelectedNodes();
    // Only folders call for a question. Two folders and three lines ask "Slet 2 mapper?"; lines
    // alone are deleted without asking. The default answer is no.
    const auto Folders = std::count_if(Selected.begin(), Selected.end(), IsFolder);
    if (Folders >= 2 && !UserInteraction().Confirm(u"Slet %1 mapper?"_s.arg(Folders), false))
        return;
    if (Folders == 1 && !UserInteraction().Confirm(u"Slet mappe?"_s, false))
        return;
    // A real selection goes through the grid, a mere current row through the exposer.
    // SelectedNodes covers both cases, so the folder question above holds for either.
    if (FGrid->SelectedCount() > 0)
        FGrid->DeleteSelection();
    else if (CurrentNode())
        FExposer.Delete();
    ForgetSelection();
}

void TNodeContentViewForm::NodeInsertActionExecute()
{
    if (!MayChangeRows())
        return;
    FGrid->clearSelection();
    // The row being edited is settled before a new one is begun.
    PostOrDropRow();
    FExposer.Insert();
    // The exposer stands on the new row but the grid does not, so the cell is found by record
    // number, and typing starts in the number column.
    FGrid->setCurrentIndex(FGrid->NodeOfRecord(FExposer.RecNo(), FGrid->SectionOf(Column(u"Number"_s))));
}

void TNodeContentViewForm::NodeMoveUpActionExecute()
{
    // Held in a pointer of its own, because the rows are refreshed between the move and the return
    // to the node.
    TInstantPtr<TAbacusNode> Current(CurrentNode());
    if (!Current || !Current->GetPreviousSibling())
        return;
    DoPostEdits();
    Current->MoveUp();
    FExposer.Refresh();
    GoToNode(Current.get());
    DoChanged();
}

void TNodeContentViewForm::NodeMoveDownActionExecute()
{
    // The mirror of moving up: the last sibling has nowhere to go, and nothing is posted or
    // reported.
    TInstantPtr<TAbacusNode> Current(CurrentNode());
    if (!Current || !Current->GetNextSibling())
        return;
    DoPostEdits();
    Current->MoveDown();
    FExposer.Refresh();
    GoToNode(Current.get());
    DoChanged();
}

void TNodeContentViewForm::ConvertToLinesActionExecute()
{
    // Posted before the question is put, so open edits are kept even if the user then says no.
    DoPostEdits();
    ForEachSelected(
        IsFolder, [](TAbacusNode* Folder) { return Folder->Dissolve(); }, u"Omdan %1 mapper til linier?"_s,
        u"Omdan \"%1\" til linier?"_s, true);
}

void TNodeContentViewForm::ConvertToFolderActionExecute()
{
    DoPostEdits();
    ForEachSelected(
        IsModuleLine,
        [](TAbacusNode* Node) -> TAbacusNode* {
            // The cast holds because IsModuleLine let only lines through.
            static_cast<TLine*>(Node)->ExpandToFolder();
            return nullptr;
        },
        u"Omdan %1 moduler til lokale mapper?"_s, u"Omdan \"%1\" til lokal mappe?"_s, true);
}

void TNodeContentViewForm::FlagActionExecute(int Family, int Which)
{
    const std::vector<TAbacusNode*>& Selected = SelectedNodes();
    // This family is refused as a whole unless every selected node is an assembly line. For the
    // others, nodes the flag does not apply to are skipped one by one below.
    if (Family == ffIgnoreArticlePrice && !std::all_of(Selected.begin(), Selected.end(), IsAssemblyLine))
        return;
    DoPostEdits();
    for (TAbacusNode* Each : Selected) {
        if (!FlagApplies(Family, Each))
            continue;
        // The toggle turns each node's own value around; otherwise 1 switches on and 2 switches
        // off, whatever the node had before.
        SetFlag(Family, Each, Which == 0 ? !FlagOf(Family, Each) : Which == 1);
    }
    if (Node())
        Node()->Invalidate(true);
    RefreshView();
    DoChanged();
}

void TNodeContentViewForm::UpdateNodeActions()
{
    TAbacusNode* Current = CurrentNode();
    // Either the page or its exposer being read-only blocks the changing commands; copying and
    // viewing remain possible.
    const bool Locked = GetReadOnly() || FExposer.ReadOnly();
    const bool Modifiable = Current && !Locked;
    EditCutAction()->setEnabled(Modifiable);
    EditDeleteAction()->setEnabled(Modifiable && MayChangeRows());
    EditCopyAction()->setEnabled(Current != nullptr);
    EditPasteAction()->setEnabled(CanPasteAtCursor() && !Locked && MayChangeRows());
    FNodeInsertAction->setEnabled(!Locked && FContainer && MayChangeRows());
    FSubjectShopperAction->setEnabled(HasSubjectShopper() && !Locked);
    FNodeMoveUpAction->setEnabled(Modifiable && Current->GetPreviousSibling());
    FNodeMoveDownAction->setEnabled(Modifiable && Current->GetNextSibling());
    FConvertToLinesAction->setEnabled(IsFolder(Current) && !Locked);
    FConvertToFolderAction->setEnabled(IsModuleLine(Current) && !Locked);
    auto* Line = InstantCast<TLine>(Current);
    FNodeSupplementalsAction->setEnabled(Modifiable && Line && Line->HasSupplementalContent());
    TSubject* Subject = Line ? Line->Subject() : nullptr;
    // Editing needs an available subject or a folder, on an unlocked page. A line whose subject is
    // not available therefore gets the view action instead, even when the page is unlocked.
    const bool Editable = ((Subject && Subject->GetIsAvailable()) || IsFolder(Current)) && !Locked;
    FSubjectEditAction->setVisible(Editable);
    FSubjectEditAction->setEnabled(Editable && HasEditForm(EditedObject(Current)));
    FSubjectViewAction->setVisible(Subject && !Editable);
    FSubjectViewAction->setEnabled(Subject && !Editable && HasEditForm(EditedObject(Current)));
    const bool Product = ProductOfSubject(Subject) != nullptr;
    FProductPagesAction->setVisible(Product);
    FProductPagesAction->setEnabled(Product && CanShowProductPages() && HasProductPageService());
    FDataSheetsAction->setVisible(Product);
    FDataSheetsAction->setEnabled(Product);
    FNoteAction->setEnabled(Modifiable);
    // Only the enabled state is set here; whether the button is seen at all is decided by
    // UpdateInfoPanel.
    FFinishButton->setEnabled(OnFinishFolder && IsFolder(Node()) && !Locked);
    FNodeExtrasAction->setEnabled(Modifiable && Line && (Line->HasOptionalContent() || Line->HasExtras()));
}

void TNodeContentViewForm::SubjectEditActionExecute()
{
    TAbacusNode* Current = CurrentNode();
    TInstantObject* Edited = EditedObject(Current);
    if (!HasEditForm(Edited))
        return;
    DoPostEdits();
    auto* Line = InstantCast<TLine>(Current);
    // For a line the subject itself goes to EditSubject; the object from EditedObject, perhaps an
    // assembly's element, served only to test for a form. A folder is edited directly.
    const bool Changed =
        Line ? EditSubject(Line->Subject()) == mrOk : TCustomEditForm::EditObject(Edited, true);
    if (!Changed)
        return;
    FExposer.Refresh();
    DoChanged();
}

void TNodeContentViewForm::SubjectViewActionExecute()
{
    auto* Line = InstantCast<TLine>(CurrentNode());
    TSubject* Subject = Line ? Line->Subject() : nullptr;
    // A line without a subject ends here, so ShowSubject below is given one.
    if (!HasEditForm(EditedObject(Line)))
        return;
    DoPostEdits();
    ShowSubject(Subject);
}

void TNodeContentViewForm::UpdateToggleActions()
{
    const std::vector<TAbacusNode*>& Selected = SelectedNodes();
    // While a cell editor is open the flag actions are disabled along with their keys, so
    // Shift+Space or Ctrl+Z does not change a flag in the middle of typing.
    const bool Editing = FGrid->IsEditorOpen();
    for (int Family = 0; Family < 5; ++Family) {
        // A node the flag does not apply to clears both, so the selection counts as mixed. For
        // ignore quantity, a line with the flag on together with a folder gives the on and off
        // pair, not a checked toggle.
        bool AllOn = true;
        bool AllOff = true;
        for (TAbacusNode* Each : Selected) {
            const bool Counts = FlagApplies(Family, Each);
            AllOn = AllOn && Counts && FlagOf(Family, Each);
            AllOff = AllOff && Counts && !FlagOf(Family, Each);
        }
        // Ignore quantity has no condition of its own and stays true.
        bool Shown = true;
        if (Family == ffIgnoreArticlePrice)
            Shown = !Selected.empty() && std::all_of(Selected.begin(), Selected.end(), IsAssemblyLine);
        else if (Family == ffActive)
            Shown = ShowActiveActions();
        else if (Family == ffApproved)
            Shown = ShowApprovedActions();
        else if (Family == ffLocked)
            Shown = ShowLockedActions();
        const bool Available = Shown && CurrentNode() && !Editing;
        const bool Uniform = AllOn || AllOff;
        // Either the toggle or the on and off pair is visible, never both. Three nodes with two
        // locked show the pair; three locked ones show the toggle, checked.
        FFlagActions[Family][0]->setVisible(Available && Uniform);
        FFlagActions[Family][0]->setEnabled(Available && Uniform);
        FFlagActions[Family][0]->setChecked(Available && AllOn);
        for (int Which = 1; Which < 3; ++Which) {
            FFlagActions[Family][Which]->setVisible(Available && !Uniform);
            FFlagActions[Family][Which]->setEnabled(Available && !Uniform);
        }
    }
}
