/*
 * Builds the explorer's tree from the project and keeps the detail pages in step with the selected
 * node. A change of selection or tab runs through RunCommand to a handler that first asks the
 * shown page whether it lets go, then gives the active page the selected node and refreshes it.
 * Tree nodes carry plain addresses of model nodes, so a branch has to be refreshed or rebuilt when
 * its model nodes change. Code that alters the tree itself raises FExplorerUpdating meanwhile, so
 * that its changes are not taken for the user's.
 */
#include "ui/project/views/ProjectView.h"

#include "ui/project/views/ExplorerImages.h"
#include "ui/project/views/NodeView.h"

#include "Common/AbacusClassTest.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "foundation/Preferences.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantMetadata.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The captions of the pages in the order their tabs show.
const QStringList PageOrder = {u"Overblik"_s, u"Indhold"_s,        u"Akkordberegning"_s,
                               u"Grundlag"_s, u"Sammenstilling"_s, u"Beskrivelse"_s};

// Restores the previous value on leaving the scope.
class TAutoCalcOn
{
public:
    // The old setting is read in the initialiser list, before the body switches the option on; the
    // other way round the destructor would restore true.
    explicit TAutoCalcOn(TPreferences& Preferences)
        : FPreferences(Preferences)
        , FSaved(Preferences.OptionAutoCalc())
    {
        FPreferences.SetOptionAutoCalc(true);
    }
    ~TAutoCalcOn() { FPreferences.SetOptionAutoCalc(FSaved); }
    // A copy would restore the setting at its own end, while the original still needs the option
    // on.
    TAutoCalcOn(const TAutoCalcOn&) = delete;
    TAutoCalcOn& operator=(const TAutoCalcOn&) = delete;

private:
    TPreferences& FPreferences;
    bool FSaved;
};

// Visit for TreeNode and every tree node below it.
void ForEachInBranch(QTreeWidgetItem* TreeNode, const std::function<void(QTreeWidgetItem*)>& Visit)
{
    // The node comes before its children and the child count is read on each round, so Visit may
    // change a node's state but must not delete the node.
    Visit(TreeNode);
    for (int Index = 0; Index < TreeNode->childCount(); ++Index)
        ForEachInBranch(TreeNode->child(Index), Visit);
}

} // namespace

// The actions are made before the explorer menu that lists them, and the change handlers are
// connected last, so that setting up the explorer and the tabs does not run them.
TProjectViewForm::TProjectViewForm(QWidget* Parent)
    : TTrenqoForm(Parent)
{
    // Qt::Widget takes away any window type the base form may have set, so that the form lies
    // inside its parent.
    setWindowFlags(Qt::Widget);
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    FSplitter = new QSplitter(this);
    FSplitter->setObjectName(u"Splitter"_s);
    Layout->addWidget(FSplitter);
    FExplorer = new TTrenqoTreeView(FSplitter);
    FExplorer->setObjectName(u"Explorer"_s);
    FExplorer->setHeaderHidden(true);
    // Every node is one line beside a picture of one size: the rows are measured once.
    FExplorer->setUniformRowHeights(true);
    // A deep or long name widens the column rather than being cut: the explorer scrolls.
    FExplorer->SetFitsContents(true);
    // A stretched last section would follow the width of the explorer instead of that of its
    // contents.
    FExplorer->header()->setStretchLastSection(false);
    FExplorer->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FExplorer->SetMultiSelect(true);
    FExplorer->installEventFilter(this);
    auto* DetailPanel = new QWidget(FSplitter);
    DetailPanel->setObjectName(u"DetailPanel"_s);
    auto* DetailLayout = new QVBoxLayout(DetailPanel);
    DetailLayout->setContentsMargins(0, 0, 0, 0);
    FTitleLabel = new QLabel(DetailPanel);
    FTitleLabel->setObjectName(u"TitleLabel"_s);
    QFont Bold = FTitleLabel->font();
    Bold.setBold(true);
    Bold.setPointSize(Bold.pointSize() + 2);
    FTitleLabel->setFont(Bold);
    FTitleLabel->setMargin(6);
    DetailLayout->addWidget(FTitleLabel);
    FDetailPages = new QTabWidget(DetailPanel);
    FDetailPages->setObjectName(u"DetailPages"_s);
    DetailLayout->addWidget(FDetailPages, 1);
    FSplitter->addWidget(FExplorer);
    FSplitter->addWidget(DetailPanel);
    // Extra width goes to index 1, the detail panel, when the window grows.
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({GlobalObjects().GetPreferences().GetViewSettings().GetProjectExplorerWidth(), 600});
    CreateActions();
    CreateExplorerMenu();
    CreateDropMenu();
    FExplorer->setDragEnabled(true);
    FExplorer->setAcceptDrops(true);
    FExplorer->setDragDropMode(QAbstractItemView::DragDrop);

    UpdateNodeActions();
    BrowseModeChanged();
    FExplorer->OnChange = [this](TTrenqoTreeView&, QTreeWidgetItem*) {
        RunCommand([this] { ExplorerChange(); });
    };
    // itemChanged also comes when FillTreeNode sets a text, picture or flag; ExplorerEdited drops
    // those by the counter, so that they are not taken for a renaming.
    connect(FExplorer, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* Item) { RunCommand([this, Item] { ExplorerEdited(Item); }); });
    connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
        if (OnExplorerWidthChanged)
            OnExplorerWidthChanged(FExplorer->width());
    });
    connect(FDetailPages, &QTabWidget::currentChanged, this,
            [this] { RunCommand([this] { DetailPagesChange(); }); });
}

// The explorer is a child widget that the QWidget base deletes after this body has run. Events it
// gets until then must not come to a form that is half destroyed.
TProjectViewForm::~TProjectViewForm()
{
    FExplorer->removeEventFilter(this);
}

// The empty project goes through SetProject, so the first call also builds the tree and
// invalidates the pages. FProject keeps the ownership; callers only borrow the pointer.
TProject* TProjectViewForm::GetProject()
{
    if (!FProject)
        SetProject(InstantCreate<TProject>());
    return FProject.get();
}

// BuildTree selects the root with notifications held back, so the pages are only invalidated here.
// The shown page gets the new root with the next ShowSelectedNode.
void TProjectViewForm::SetProject(TInstantPtr<TProject> Project)
{
    if (Project == FProject)
        return;
    // A project joins the application's open projects by itself while it lives.
    FProject = std::move(Project);
    BuildTree();
    InvalidateViews(false);
}

void TProjectViewForm::Calculate(bool Force)
{
    // The option stays on to the end of the method, so a page refreshed under Force still works
    // with it on. The inner block ends the hourglass before that refresh.
    TAutoCalcOn AutoCalc(GlobalObjects().GetPreferences());
    {
        THourglass Hourglass;
        GetProject()->Invalidate(true);
        GetProject()->Price();
    }
    if (Force)
        InvalidateViews(true);
}

void TProjectViewForm::ResetPrices()
{
    GetProject()->ClearPrices();
    InvalidateViews(true);
}

void TProjectViewForm::InvalidateViews(bool RefreshActive)
{
    for (TNodeViewForm* View : FViews)
        View->Invalidate();
    if (TNodeViewForm* View = ActiveView(); View && RefreshActive)
        View->Refresh();
}

void TProjectViewForm::RefreshViews()
{
    for (TNodeViewForm* View : FViews)
        View->Refresh();
}

void TProjectViewForm::AttachView(TNodeViewForm* View, const QString& Caption)
{
    auto* Page = new QWidget(FDetailPages);
    // ViewOnPage and PageOf match a view to its tab through this parent widget, so the view must
    // stay inside Page.
    View->HostIn(Page);
    // The tabs keep their fixed order whatever order the pages come in; other pages go last.
    const auto Rank = [](const QString& Text) {
        const qsizetype Found = PageOrder.indexOf(Text);
        // A caption outside the list ranks as 6, after the six known ones.
        return Found < 0 ? PageOrder.size() : Found;
    };
    int Index = 0;
    // With "Overblik" (0) and "Indhold" (1) present, "Grundlag" (3) goes in at index 2.
    // "Akkordberegning" (2) then stops at "Grundlag" and takes index 2, which moves "Grundlag" to
    // 3. Since equal ranks are passed over, unknown captions keep the order they come in.
    while (Index < FDetailPages->count() && Rank(FDetailPages->tabText(Index)) <= Rank(Caption))
        ++Index;
    // The view is listed before its tab goes in: the first tab inserted becomes current at once,
    // and DetailPagesChange then looks the view up in FViews.
    FViews.push_back(View);
    FDetailPages->insertTab(Index, Page, Caption);
    // A changed page may have added or removed folders, so the children are rebuilt. OnNodeUpdated
    // below renews only the tree node itself.
    View->OnChanged = [this](TNodeViewForm&) {
        RefreshTreeNode(true);
    };
    View->OnGotoNode = [this](TNodeViewForm&, TAbacusNode* Node) {
        SelectNode(Node);
    };
    View->OnNodeUpdated = [this](TNodeViewForm&) {
        RefreshTreeNode(false);
    };
    View->OnInvalidateAllRequested = [this](TNodeViewForm&) {
        InvalidateViews(false);
    };
    // Every page is given the selected node, so that none goes on showing the deleted one.
    View->OnNodeDeleted = [this](TNodeViewForm&, TAbacusNode*) {
        for (TNodeViewForm* Each : FViews)
            Each->SetNode(SelectedNode());
    };
    View->OnShowStatus = [this](TNodeViewForm&, const QString& Text) {
        if (OnShowStatus)
            OnShowStatus(Text);
    };
    View->OnHookAction = [this](TNodeViewForm&, const QString& Name, QAction* Action, bool Hook) {
        if (OnHookAction)
            OnHookAction(Name, Action, Hook);
    };
    View->OnBeforeShowProductPage = [this](TNodeViewForm&, TProduct* Product) {
        if (OnBeforeShowProductPage)
            OnBeforeShowProductPage(Product);
    };
    View->OnIsActive = [this](TNodeViewForm& Sender, bool& Active) {
        Active = &Sender == ActiveView();
    };
    // Read-only may have been set before this page came, so the page is told now.
    if (FReadOnly)
        View->SetReadOnly(true);
    // The first page is the one shown when the window opens (browse mode shows its own).
    if (FBrowseMode)
        BrowseModeChanged();
    else
        FDetailPages->setCurrentIndex(0);
    if (FHideNodeActions)
        UpdateNodeActions();
}

TNodeViewForm* TProjectViewForm::ActiveView() const
{
    return ViewOnPage(FDetailPages->currentIndex());
}

TNodeViewForm* TProjectViewForm::ViewOnPage(int Index) const
{
    // Without tabs the current index is -1, for which the tab widget gives a null page; the result
    // is then null.
    const QWidget* Page = FDetailPages->widget(Index);
    for (TNodeViewForm* View : FViews)
        if (Page && View->parentWidget() == Page)
            return View;
    return nullptr;
}

int TProjectViewForm::PageOf(const TNodeViewForm* View) const
{
    return View ? FDetailPages->indexOf(View->parentWidget()) : -1;
}

void TProjectViewForm::ShowSelectedNode()
{
    if (TNodeViewForm* View = ActiveView()) {
        THourglass Hourglass;
        View->SetNode(SelectedNode());
        View->Refresh();
    }
}

void TProjectViewForm::DetailPagesChange()
{
    // The page that was shown may keep the user (the tab goes back, and so comes here again).
    TNodeViewForm* Shown = std::exchange(FShownView, ActiveView());
    if (Shown && Shown != FShownView && !Shown->CanLeave()) {
        FDetailPages->setCurrentIndex(PageOf(Shown));
        return;
    }
    ShowSelectedNode();
}

void TProjectViewForm::ExplorerChange()
{
    // The title follows the current tree node even while notifications are held back.
    UpdateTitle();
    if (FExplorerUpdating > 0)
        return;
    // The shown page may keep its node: the selection goes back to it.
    if (TNodeViewForm* View = ActiveView();
        View && View->Node() && View->Node() != SelectedNode() && !View->CanChangeNode())
        if (QTreeWidgetItem* Kept = TreeNodeOf(View->Node())) {
            // The raised counter makes the notification of this reselection stop at the check
            // above, so the page is not asked a second time. If the page's node has no tree node
            // any more, it cannot be kept and the new selection is shown.
            const QScopedValueRollback<int> Updating(FExplorerUpdating, FExplorerUpdating + 1);
            FExplorer->setCurrentItem(Kept);
            UpdateTitle();
            return;
        }
    ShowSelectedNode();
}

// The address was stored from a TAbacusNode pointer in FillTreeNode and must be read back as that
// same type. It keeps nothing alive.
TAbacusNode* TProjectViewForm::NodeOf(const QTreeWidgetItem* TreeNode) const
{
    return TreeNode ? reinterpret_cast<TAbacusNode*>(TTrenqoTreeView::NodeData(TreeNode)) : nullptr;
}

// The current tree node counts, not the selection: with several folders selected this is the one
// the cursor is on.
TAbacusNode* TProjectViewForm::SelectedNode() const
{
    return NodeOf(FExplorer->currentItem());
}

TFolder* TProjectViewForm::SelectedFolder() const
{
    return InstantCast<TFolder>(SelectedNode());
}

// Walks the whole tree from the top. Addresses are compared and not followed, so a caller may ask
// about a node that has left the tree and gets null.
QTreeWidgetItem* TProjectViewForm::TreeNodeOf(const TAbacusNode* Node) const
{
    for (QTreeWidgetItemIterator It(FExplorer); *It; ++It)
        if (NodeOf(*It) == Node)
            return *It;
    return nullptr;
}

void TProjectViewForm::BuildTree()
{
    // Clearing and reselecting would otherwise run ExplorerChange on a tree that is half built. A
    // caller that wants the pages to follow calls ShowSelectedNode afterwards.
    const QScopedValueRollback<int> Updating(FExplorerUpdating, FExplorerUpdating + 1);
    FExplorer->clear();
    if (!FProject)
        return;
    QTreeWidgetItem* Root = AddTreeNodes(nullptr, FProject.get());
    Root->setExpanded(true);
    FExplorer->setCurrentItem(Root);
    UpdateTitle();
}

bool TProjectViewForm::ShowsInExplorer(TAbacusNode* Node) const
{
    // Asked of every line of the project when the tree is built.
    if (AbacusCast<TFolder>(Node))
        return true;
    auto* Line = AbacusCast<TLine>(Node);
    if (!Line || !Line->HasSubjectReference() || !FProject || !FProject->AutoCalc())
        return false;
    // Told by the class the line names, so that no subject is loaded to decide.
    const TInstantClassMetadata* Class =
        TInstantModel::Instance().FindClass(Line->SubjectReference().ObjectClassName());
    // Classes derived from TModule count as modules too; a class the model does not know is left
    // out.
    return Class && Class->MetaObject()->inherits(&TModule::staticMetaObject);
}

QTreeWidgetItem* TProjectViewForm::AddTreeNodes(QTreeWidgetItem* Parent, TAbacusNode* Node)
{
    // The branch is built apart from the explorer and joins it in one insertion.
    auto* TreeNode = new QTreeWidgetItem;
    FillTreeNode(TreeNode, Node);
    // Only a folder gets children here; a line of a module, which the explorer shows too, stays a
    // leaf.
    if (InstantCast<TFolder>(Node))
        AddChildTreeNodes(TreeNode, Node);
    if (Parent)
        Parent->addChild(TreeNode);
    else
        FExplorer->addTopLevelItem(TreeNode);
    return TreeNode;
}

void TProjectViewForm::AddChildTreeNodes(QTreeWidgetItem* TreeNode, TAbacusNode* Node)
{
    for (int Index = 0; Index < Node->GetNodeCount(); ++Index) {
        TAbacusNode* Child = Node->GetNodes(Index);
        if (ShowsInExplorer(Child))
            AddTreeNodes(TreeNode, Child);
    }
}

void TProjectViewForm::FillTreeNode(QTreeWidgetItem* TreeNode, TAbacusNode* Node)
{
    // This is a counter and not a flag because callers such as RefreshTreeNode already hold it: it
    // goes from 1 to 2 and back to 1, so leaving here does not let notifications through too
    // early.
    const QScopedValueRollback<int> Updating(FExplorerUpdating, FExplorerUpdating + 1);
    TTrenqoTreeView::SetNodeData(TreeNode, reinterpret_cast<quintptr>(Node));
    TreeNode->setText(0, Node->Caption());
    const int Image = FBrowseMode ? 0 : TExplorerImages::ImageIndex(Node);
    TreeNode->setData(0, ImageIndexRole, Image);
    TreeNode->setIcon(0, TExplorerImages::Icon(Image));
    // Tree nodes are not editable by default, and renaming through editItem needs the flag.
    TreeNode->setFlags(TreeNode->flags() | Qt::ItemIsEditable);
}

void TProjectViewForm::RefreshTreeNode(bool Children, QTreeWidgetItem* TreeNode)
{
    TreeNode = TreeNode ? TreeNode : FExplorer->currentItem();
    TAbacusNode* Node = NodeOf(TreeNode);
    if (!Node)
        return;
    const QScopedValueRollback<int> Updating(FExplorerUpdating, FExplorerUpdating + 1);
    // Kept before the children go, because deleting the current tree node makes Qt move the
    // current item elsewhere.
    TAbacusNode* Selected = SelectedNode();
    FillTreeNode(TreeNode, Node);
    if (Children) {
        // The new tree nodes open where the old ones of the same model nodes were open.
        QSet<const TAbacusNode*> Expanded;
        // Open branches are remembered by model node, since the tree nodes themselves are about to
        // be deleted.
        ForEachInBranch(TreeNode, [&](QTreeWidgetItem* Each) {
            if (Each->isExpanded())
                Expanded.insert(NodeOf(Each));
        });
        qDeleteAll(TreeNode->takeChildren());
        if (InstantCast<TFolder>(Node))
            AddChildTreeNodes(TreeNode, Node);
        // Expansion belongs to the view, so it can be set only now that the new tree nodes hang in
        // the explorer.
        ForEachInBranch(TreeNode, [&](QTreeWidgetItem* Each) {
            if (Expanded.contains(NodeOf(Each)))
                Each->setExpanded(true);
        });
    }
    // If the selected model node is no longer shown, the current item stays where Qt put it. The
    // counter is still raised here, so the pages are not told.
    if (SelectedNode() != Selected)
        if (QTreeWidgetItem* Again = TreeNodeOf(Selected))
            FExplorer->setCurrentItem(Again);
    UpdateTitle();
}

void TProjectViewForm::UpdateTitle()
{
    TAbacusNode* Node = SelectedNode();
    if (!Node) {
        FTitleLabel->clear();
        return;
    }
    const QString Id = Node->Id();
    // The identifier "2.1" and the caption "Tavle" give "2.1  Tavle", with two spaces; without an
    // identifier the caption stands alone.
    FTitleLabel->setText(Id.isEmpty() ? Node->Caption() : Id + u"  "_s + Node->Caption());
}

// Qt matches shortcuts before it delivers a key press, so the key of an enabled command does not
// arrive here. The caption's editor is a widget of its own and is not watched, so its Ctrl keys
// keep working.
bool TProjectViewForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // A menu that opens takes the focus only for as long as it is open: the actions stay lent.
    if (Watched == FExplorer && (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut) &&
        static_cast<QFocusEvent*>(Event)->reason() != Qt::PopupFocusReason)
        HookEditActions(Event->type() == QEvent::FocusIn);
    // Ctrl keys belong to the commands: a key whose command is disabled does nothing, rather
    // than the tree's own meaning (Ctrl+C would put the caption on the desktop's clipboard).
    if (Watched == FExplorer && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->modifiers().testFlag(Qt::ControlModifier))
        return true;
    return TTrenqoForm::eventFilter(Watched, Event);
}

// True lends the four commands and false takes them back. The filter skips both the loss and the
// return of focus that a popup causes, so the calls stay paired.
void TProjectViewForm::HookEditActions(bool Hook)
{
    if (!OnHookAction)
        return;
    OnHookAction(u"EditCopyAction"_s, EditCopyAction, Hook);
    OnHookAction(u"EditCutAction"_s, EditCutAction, Hook);
    OnHookAction(u"EditPasteAction"_s, EditPasteAction, Hook);
    OnHookAction(u"EditDeleteAction"_s, EditDeleteAction, Hook);
}
