// The catalogue search's modes: the search text, the trade-group, product-group and
// labour-group trees of the navigation panel, and the status lists; and what a host switches
// off (ui/catalogue/SubjectSearchView.h).
#include "ui/catalogue/SubjectSearchView.h"

#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectGroupTree.h"
#include "ui/catalogue/SubjectTreeModel.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Model/catalogue/SubjectQueries.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "platform/persistence/InstantSelector.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

constexpr int TradeGroupChangeDelay = 100;

// Enter on the keypad carries KeypadModifier, which is masked out, so it counts as plain;
// Ctrl+Return or Shift+Return leaves a modifier and does not.
bool IsPlainReturn(const QEvent& Event)
{
    if (Event.type() != QEvent::KeyPress)
        return false;
    const auto& Key = static_cast<const QKeyEvent&>(Event);
    return (Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter) &&
           (Key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

void TSubjectSearchBrowseForm::CreateModeActions()
{
    auto* Group = new QActionGroup(this);
    // Indexed by mode number, so the order must follow the mode constants, not the order of the
    // buttons on the bar.
    const QString Captions[] = {u"&Søgning"_s, u"&Varegrupper"_s, u"&Montagegrupper"_s,
                                u"&Ydelsesgrupper"_s};
    // The search comes last on the bar, as the groups are read left to right.
    for (const int Mode : {smTradeGroups, smProductGroups, smLabourGroups, smFind}) {
        QAction* Action = FModeBar->addAction(Captions[Mode]);
        Action->setCheckable(true);
        Group->addAction(Action);
        FModeActions[Mode] = Action;
        // The triggered signal comes from the user's choice and not from setChecked, so
        // UpdateModeActions can set the checks without switching the mode again.
        connect(Action, &QAction::triggered, this, [this, Mode] {
            RunCommand([this, Mode] {
                SetSearchMode(Mode);
                if (Mode == smFind)
                    FocusSearchText();
                else
                    FocusNavigation();
            });
        });
    }
    FModeActions[smFind]->setChecked(true);
}

void TSubjectSearchBrowseForm::CreateNavigation()
{
    auto* Layout = static_cast<QBoxLayout*>(layout());
    FSplitter = new QSplitter(Qt::Horizontal, this);
    FNavigationPanel = new QWidget(FSplitter);
    auto* NavigationLayout = new QVBoxLayout(FNavigationPanel);
    NavigationLayout->setContentsMargins(0, 0, 0, 0);
    FSplitter->addWidget(FNavigationPanel);
    // The grid moves from the form's layout into the splitter, beside the panel; with stretch 1 it
    // takes the extra space when the form grows.
    Layout->removeWidget(Grid());
    FSplitter->addWidget(Grid());
    FSplitter->setStretchFactor(1, 1);
    Layout->addWidget(FSplitter, 1);
    FNavigationPanel->hide();
    FNavigationPanel->installEventFilter(this);
}

bool TSubjectSearchBrowseForm::eventFilter(QObject* Watched, QEvent* Event)
{
    const auto Raise = [](const std::function<void()>& Handler) {
        if (Handler)
            RunGuarded(Handler);
    };
    if (Watched == FSearchEdit && IsPlainReturn(*Event)) {
        // Return searches, and goes no further: the window around would take it for its
        // default button, which the search may just have made another.
        if (FSearchButton->isEnabled())
            FSearchButton->click();
        return true;
    }
    if (Watched == FSearchEdit && Event->type() == QEvent::FocusIn)
        Raise(OnSearchEnter);
    else if (Watched == FSearchEdit && Event->type() == QEvent::FocusOut)
        Raise(OnSearchExit);
    else if (Watched == FNavigationPanel && Event->type() == QEvent::Resize)
        Raise(OnNavigationResize);
    return TSubjectBrowseForm::eventFilter(Watched, Event);
}

// Bit number Mode stands for that mode: (1 << smFind) | (1 << smLabourGroups) shows two buttons.
// Only the buttons change; a current mode that is no longer offered stays in force.
void TSubjectSearchBrowseForm::SetOfferedModes(int Modes)
{
    FOfferedModes = Modes;
    UpdateModeActions();
}

void TSubjectSearchBrowseForm::SetShowStatusFilters(bool Value)
{
    FShowStatusFilters = Value;
    UpdateModeActions();
}

void TSubjectSearchBrowseForm::SetMultiSelect(bool Value)
{
    // Just the multi-select bit changes; the other behaviour flags of the grid are kept.
    const int Behaviour = Grid()->Behaviour();
    Grid()->SetBehaviour(Value ? Behaviour | TTrenqoCustomGrid::gbMultiSelect
                               : Behaviour & ~TTrenqoCustomGrid::gbMultiSelect);
}

int TSubjectSearchBrowseForm::NavigationWidth() const
{
    return FNavigationPanel->width();
}

void TSubjectSearchBrowseForm::SetNavigationWidth(int Width)
{
    // The total is shared out anew: with 200 and 800, a Width of 300 gives 300 and 700, and a
    // Width above 1000 asks for 0 for the grid. A hidden panel counts as 0 in sizes() and isn't
    // laid out by the splitter, so the resize below is what makes NavigationWidth return the new
    // value.
    QList<int> Sizes = FSplitter->sizes();
    const int Total = Sizes.value(0) + Sizes.value(1);
    FSplitter->setSizes({Width, std::max(0, Total - Width)});
    FNavigationPanel->resize(Width, FNavigationPanel->height());
}

void TSubjectSearchBrowseForm::UpdateModeActions()
{
    for (int Mode = smFind; Mode <= smLabourGroups; ++Mode) {
        FModeActions[Mode]->setVisible(FOfferedModes & (1 << Mode));
        FModeActions[Mode]->setChecked(FSearchMode == Mode);
    }
    FStatusSeparator->setVisible(FShowStatusFilters);
    for (QAction* Action : FStatusActions)
        Action->setVisible(FShowStatusFilters);
}

// Each tree is built the first time its mode is chosen and afterwards only shown or hidden, so a
// return to the mode finds the same tree. Choosing the current mode again does nothing, and the
// list stays. FSearchMode must be set before UpdateModeActions, which reads it for the checks.
void TSubjectSearchBrowseForm::SetSearchMode(int Mode)
{
    if (Mode == FSearchMode)
        return;
    FSearchMode = Mode;
    if (Mode == smTradeGroups && !FTradeGroupTree) {
        FTradeGroupTree = new TTrenqoTreeView(FNavigationPanel);
        FTradeGroupTree->setObjectName(u"TradeGroupTreeView"_s);
        FTradeGroupTree->setHeaderHidden(true);
        FTradeGroupTree->SetChangeDelay(TradeGroupChangeDelay);
        FTradeGroupTree->OnChange = [this](TTrenqoTreeView&, QTreeWidgetItem* Node) {
            auto* Group = Node ? reinterpret_cast<TTradeGroup*>(TTrenqoTreeView::NodeData(Node)) : nullptr;
            // Without a group no search is run and the list is left as it was.
            if (Group)
                RunSubjectSearch(BuildTradeGroupQuery(Group->Code()), true, {});
            UpdateActions();
        };
        FNavigationPanel->layout()->addWidget(FTradeGroupTree);
        FillTradeGroups();
    }
    if (Mode == smProductGroups && !FProductGroupTree) {
        FRootProductGroup = TProductGroup::CreateAssemblyGroups(false);
        FProductGroupTree = NewGroupTree(u"ProductGroupTreeView"_s);
        // FProductGroupTree is assigned before the root is set, since ShowGroupSubjects compares
        // with it: a selection raised during the filling would otherwise be tested as a labour
        // group.
        FProductGroupTree->SetRootGroup(FRootProductGroup.get());
    }
    if (Mode == smLabourGroups && !FLabourGroupTree) {
        FRootLabourGroup = InstantCreate<TLabourGroup>();
        FRootLabourGroup->SetName(u"Ydelsesgrupper"_s);
        FLabourGroupTree = NewGroupTree(u"LabourGroupTreeView"_s);
        FLabourGroupTree->SetRootGroup(FRootLabourGroup.get());
    }
    if (FTradeGroupTree)
        FTradeGroupTree->setVisible(Mode == smTradeGroups);
    if (FProductGroupTree)
        FProductGroupTree->setVisible(Mode == smProductGroups);
    if (FLabourGroupTree)
        FLabourGroupTree->setVisible(Mode == smLabourGroups);
    FNavigationPanel->setVisible(Mode >= smTradeGroups && Mode <= smLabourGroups);
    FSearchPanel->setVisible(Mode == smFind);
    UpdateModeActions();
    // The rows belong to the mode just left, so the list is closed until a search or a chosen
    // group fills it.
    DataSet().Close();
}

TSubjectGroupTreeViewFrame* TSubjectSearchBrowseForm::NewGroupTree(const QString& Name)
{
    auto* Tree = new TSubjectGroupTreeViewFrame(FNavigationPanel);
    Tree->setObjectName(Name);
    Tree->SetShowRootNode(false);
    Tree->OnSelectedItemChanged = [this, Tree](TCustomHierarchyViewFrame&) {
        RunCommand([this, Tree] { ShowGroupSubjects(Tree); });
    };
    FNavigationPanel->layout()->addWidget(Tree);
    return Tree;
}

void TSubjectSearchBrowseForm::ShowGroupSubjects(TSubjectGroupTreeViewFrame* Tree)
{
    auto* Group = dynamic_cast<TSubjectGroup*>(Tree->SelectedGroup());
    // Each tree accepts its own class of group; no selection or a node of another kind closes the
    // list, so the rows of the previous group don't remain.
    const bool Fits = Tree == FProductGroupTree ? InstantCast<TProductGroup>(Group) != nullptr
                                                : InstantCast<TLabourGroup>(Group) != nullptr;
    if (!Fits) {
        DataSet().Close();
        return;
    }
    ShowObjects(Group->GetSubjectSelector().ObjectList());
}

void TSubjectSearchBrowseForm::FillTradeGroups()
{
    TInstantSelector Groups(DataSet().Connector());
    // The order matters: a sub group is hung under the latest top node, so its main group must
    // come before it. Rows main A, sub A1, main B, sub B1 give A with A1 and B with B1. A sub
    // group with no top node yet becomes one itself.
    Groups.SetCommand(u"SELECT * FROM TTradeGroup ORDER BY Id"_s);
    Groups.Open();
    QTreeWidgetItem* Top = nullptr;
    for (const TInstantPtr<TInstantObject>& Object : Groups.ObjectList()) {
        auto* Group = InstantCast<TTradeGroup>(Object.get());
        if (!Group)
            continue;
        // Keeps the group alive beyond the local selector, as the node stores only its address.
        FTradeGroups.push_back(Object);
        auto* Node =
            Group->IsSubGroup() && Top ? new QTreeWidgetItem(Top) : new QTreeWidgetItem(FTradeGroupTree);
        if (!Group->IsSubGroup() || !Top)
            Top = Node;
        Node->setText(0, u"%1 %2"_s.arg(Group->Code(), Group->Text()));
        TTrenqoTreeView::SetNodeData(Node, quintptr(Group));
    }
}

void TSubjectSearchBrowseForm::FocusNavigation()
{
    // The panel also counts as invisible while the window itself is hidden, so nothing is focused
    // then. SetSearchMode leaves at most one tree visible, which the loop finds; trees not built
    // yet are null.
    if (!FNavigationPanel->isVisible())
        return;
    for (QWidget* Tree :
         std::initializer_list<QWidget*>{FTradeGroupTree, FProductGroupTree, FLabourGroupTree})
        if (Tree && Tree->isVisible()) {
            Tree->setFocus();
            return;
        }
}
