/*
 * Builds the subject grids in layers: rows that stand for subjects which can be shown or replaced,
 * then a group tree above such a grid, then the labour version. In grouped mode the summary goes
 * to the tree, and the tree's focused entry decides what the grid lists. The tree's edits are
 * routed through the form's own modified and apply paths. The tree is made in AfterInitialize(),
 * because a constructor could not reach a derived CreateGroupView(); refreshing and passing on the
 * edit state need it to exist.
 */
#include "ui/project/summaries/SubjectSummaryViews.h"

#include "ui/project/summaries/SummaryTreeView.h"

#include "Common/AbacusNode.h"
#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/project/ProjectAgents.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/SupplierSummary.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "ui/project/dialogs/CatalogueDoors.h"
#include "ui/project/dialogs/SubjectForms.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString Described(TSubject* Subject)
{
    // arg() with both texts fills the places in one pass, so a "%1" or "%2" inside a number or
    // caption is left as it is.
    return u"%1 (%2)"_s.arg(Subject->GetDisplayNumber(), Subject->Caption());
}

} // namespace

TSubjectSummaryViewForm::TSubjectSummaryViewForm(const QMetaObject* EntryClass, QWidget* Parent)
    : TSummaryGridViewForm(EntryClass, Parent)
{
    setWindowTitle(u"Emner"_s);
    FReplaceSubjectAction =
        NewAction(u"&Erstat emne med..."_s, u"Erstat emne med"_s, QKeySequence(Qt::CTRL | Qt::Key_E),
                  [this] { ReplaceSubjectActionExecute(); });
    FShowSubjectAction = NewAction(u"&Vis emne..."_s, u"Vis emne"_s, QKeySequence(Qt::ALT | Qt::Key_Return),
                                   [this] { ShowSubjectActionExecute(); });
    GridMenu()->addSeparator();
    GridMenu()->addActions({FReplaceSubjectAction, FShowSubjectAction});
}

// Gives nullptr when the focused entry is not a subject entry, so callers must check before use.
TSubject* TSubjectSummaryViewForm::FocusedSubject() const
{
    auto* Entry = InstantCast<TSubjectSummaryEntry>(FocusedEntry());
    return Entry ? Entry->GetSubject() : nullptr;
}

void TSubjectSummaryViewForm::ReplaceSubjectActionExecute()
{
    const auto& Pick = CatalogueDoors().PickSubject;
    // Does nothing without an installed picker or a focused subject; a cancelled pick ends just as
    // quietly below.
    if (!Pick || !FocusedSubject())
        return;
    const TInstantPtr<TSubject> Picked = Pick(this);
    if (!Picked)
        return;
    ReplaceSubject(Picked.get());
    SetModified(true);
}

// Swaps the focused subject for Replacement under the summary's node, after asking the user. A
// missing subject, replacement or node, or a replacement by itself, ends it without a question.
void TSubjectSummaryViewForm::ReplaceSubject(TSubject* Replacement)
{
    // Holds the subject for the whole operation, since the entry it came from may go when the
    // summary is rebuilt.
    const TInstantPtr<TSubject> Focused(FocusedSubject());
    TAbacusNode* Root = GetSummary() ? GetSummary()->Node() : nullptr;
    if (!Focused || !Replacement || !Root || Focused == Replacement)
        return;
    THourglass Hourglass;
    // The dialog shows each carriage return of the question as a line break.
    const QString Question =
        Format(SReplaceAllOccurrences, Described(Focused.get()), Described(Replacement), Node()->Caption());
    if (!UserInteraction().Confirm(Question, true))
        return;
    const auto& Replace = ProjectAgents().ReplaceSubject;
    if (!Replace)
        throw EBusinessError(u"Emnet kan ikke erstattes, fordi erstatning ikke er tilgængelig."_s);
    Replace(Root, Focused.get(), Replacement);
    // The node is refreshed before the view, so that the view does not read the state from before
    // the replacement.
    Root->Refresh();
    // The grid's controls stay disabled until both the reload and the new focus are in place. Each
    // disabling needs its enabling, so the catch block enables them too before passing the
    // exception on.
    Exposer().DisableControls();
    try {
        Refresh();
        // The row of the old subject may be gone after the reload, so the focus moves to the one
        // that took its place.
        FocusEntryOf(Replacement);
    } catch (...) {
        Exposer().EnableControls();
        throw;
    }
    Exposer().EnableControls();
    RaiseChanged();
}

void TSubjectSummaryViewForm::ShowSubjectActionExecute()
{
    if (TSubject* Subject = FocusedSubject())
        ShowSubject(Subject);
}

void TSubjectSummaryViewForm::UpdateActions()
{
    TSummaryGridViewForm::UpdateActions();
    // Replacing needs edit mode, an installed picker and a focused subject; showing needs only the
    // subject.
    FReplaceSubjectAction->setEnabled(Editing() && CatalogueDoors().PickSubject && FocusedSubject());
    FShowSubjectAction->setEnabled(FocusedSubject());
}

QString TSubjectSummaryViewForm::GetTitle()
{
    return u"Stykliste"_s;
}

TSubjectSummaryGroupViewForm::TSubjectSummaryGroupViewForm(const QMetaObject* EntryClass, QWidget* Parent)
    : TSubjectSummaryViewForm(EntryClass, Parent)
{
    // The grid goes below the group tree, the splitter between them.
    layout()->removeWidget(GridPanel());
    FSplitter = new QSplitter(Qt::Vertical, this);
    FSplitter->setObjectName(u"ViewSplitter"_s);
    FGroupViewPanel = new QWidget(FSplitter);
    FGroupViewPanel->setObjectName(u"GroupViewPanel"_s);
    auto* PanelLayout = new QVBoxLayout(FGroupViewPanel);
    PanelLayout->setContentsMargins(0, 0, 0, 0);
    // The order of the two calls puts the tree on top and the grid below; setSizes() in
    // UpdateLayout() counts on the same order.
    FSplitter->addWidget(FGroupViewPanel);
    FSplitter->addWidget(GridPanel());
    FSplitter->setChildrenCollapsible(false);
    layout()->addWidget(FSplitter);
}

// Creates the tree and ties it to the form: a new focus refills the grid, a change marks the form
// as modified, and an update request applies the edit.
void TSubjectSummaryGroupViewForm::AfterInitialize()
{
    TSubjectSummaryViewForm::AfterInitialize();
    FGroupView = CreateGroupView();
    FGroupView->setParent(FGroupViewPanel);
    FGroupViewPanel->layout()->addWidget(FGroupView);
    FGroupView->OnFocusedNodeChanged = [this](TSummaryTreeViewForm&) {
        ShowGroupEntries();
    };
    FGroupView->OnModified = [this](TSummaryTreeViewForm&) {
        SetModified(true);
    };
    FGroupView->OnUpdateView = [this](TSummaryTreeViewForm&) {
        ApplyEdit();
    };
    FGroupView->show();
    UpdateLayout();
}

TSummaryTreeViewForm* TSubjectSummaryGroupViewForm::CreateGroupView()
{
    return new TSummaryTreeViewForm;
}

void TSubjectSummaryGroupViewForm::SetGrouped(bool Value)
{
    if (Value == FGrouped)
        return;
    FGrouped = Value;
    UpdateLayout();
}

void TSubjectSummaryGroupViewForm::UpdateLayout()
{
    FGroupViewPanel->setVisible(FGrouped);
    if (FGrouped) {
        GridPanel()->setMaximumHeight(QWIDGETSIZE_MAX);
        // The grid gets 180 pixels and the tree the rest, but at least 100: a height of 600 gives
        // 420 and 180, a height of 250 gives 100 and 180. Where the sum differs from the
        // splitter's height, the splitter shares out the difference by these proportions.
        FSplitter->setSizes({qMax(height() - 180, 100), 180});
    }
    ShowHeader(FGrouped);
    GetGrid()->SetShowFooter(!FGrouped);
}

void TSubjectSummaryGroupViewForm::ClearView()
{
    TSubjectSummaryViewForm::ClearView();
    // The check covers a call before AfterInitialize() has made the tree. Clearing the tree as
    // well keeps it from showing entries of a summary that the form has let go.
    if (FGroupView)
        FGroupView->SetSummary(nullptr);
}

void TSubjectSummaryGroupViewForm::LoadEntries()
{
    if (!FGrouped) {
        TSubjectSummaryViewForm::LoadEntries();
        return;
    }
    // The tree must have the summary first, because ShowGroupEntries() asks it for the focused
    // entry.
    FGroupView->SetSummary(GetSummary());
    ShowGroupEntries();
}

void TSubjectSummaryGroupViewForm::Refresh()
{
    // Holds back the tree's updates during the reload. The end call is made on both paths, so an
    // exception does not leave the tree in its updating state.
    FGroupView->BeginUpdate();
    try {
        TSubjectSummaryViewForm::Refresh();
    } catch (...) {
        FGroupView->EndUpdate();
        throw;
    }
    FGroupView->EndUpdate();
}

void TSubjectSummaryGroupViewForm::InvalidateGrid()
{
    TSubjectSummaryViewForm::InvalidateGrid();
    // The tree takes its edit state from the form, so both parts can be edited, or not, at the
    // same time.
    FGroupView->SetEditing(Editing());
}

void TSubjectSummaryGroupViewForm::ModifiedChanged()
{
    TSubjectSummaryViewForm::ModifiedChanged();
    FGroupView->SetModified(Modified());
}

// Lists only the direct children of the group and skips those that are not summary entries. A
// group of another class gives an empty list. Views whose entries lie deeper override this, as the
// materials do for suppliers.
std::vector<TSummaryEntry*> TSubjectSummaryGroupViewForm::EntriesOfGroup(TSummaryEntry* Group)
{
    std::vector<TSummaryEntry*> Entries;
    if (auto* Entry = InstantCast<TLineSummaryEntry>(Group))
        for (int I = 0; I < Entry->Count(); ++I)
            if (auto* Sub = InstantCast<TSummaryEntry>(Entry->Entry(I)))
                Entries.push_back(Sub);
    return Entries;
}

void TSubjectSummaryGroupViewForm::ShowGroupEntries()
{
    if (FGrouped)
        ShowEntries(EntriesOfGroup(FGroupView->FocusedEntry()), false);
}

TLabourSummaryViewForm::TLabourSummaryViewForm(bool Grouped, QWidget* Parent)
    : TSubjectSummaryGroupViewForm(&TLabourSummaryEntry::staticMetaObject, Parent)
{
    setWindowTitle(u"Arbejde Sammenstilling"_s);
    GridHeaderLabel()->setText(u"Ydelser"_s);
    // Labour has no replacement of subjects, so the inherited command is taken out of sight here.
    ReplaceSubjectAction()->setVisible(false);
    SetGrouped(Grouped);
}

// Called from AfterInitialize() through the virtual function, so the labour form gets its own kind
// of tree without repeating the wiring.
TSummaryTreeViewForm* TLabourSummaryViewForm::CreateGroupView()
{
    auto* Tree = new TLabourSummaryTreeViewForm;
    Tree->SetDepth(1);
    return Tree;
}

void TLabourSummaryViewForm::InitializeColumns()
{
    for (const QString& Field : {u"Discount"_s, u"CostFactor"_s, u"GrossFactor"_s, u"Increase"_s}) {
        // Hidden and not customizable either, so the discount and factor columns stay out of the
        // labour grid, which shows the operation time instead.
        Column(Field)->SetVisible(false);
        Column(Field)->SetCustomizable(false);
    }
    Column(u"OperationTimeText"_s)->SetVisible(true);
    for (TTrenqoGridColumn* Each : GetGrid()->Columns())
        if (Each->Tag() > 0)
            Each->SetSizable(false);
}

// Mirrors the materials: grouped, the provider summary fills the tree; plain, the labour summary
// goes straight to the grid.
const QMetaObject* TLabourSummaryViewForm::GetSummaryClass()
{
    return Grouped() ? &TLabourProviderSummary::staticMetaObject : &TLabourSummary::staticMetaObject;
}
