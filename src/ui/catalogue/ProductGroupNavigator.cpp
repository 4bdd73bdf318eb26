/*
 * Shows a tree of subject groups in a widget and turns the tree's events into virtual calls, which
 * the product group form fills with a menu, shortcuts and node images. The base constructor only
 * connects the events; AfterConstruction must follow it to make the root and give it to the tree.
 * Menu actions run through RunAction, which executes the handler and then sets the visibility and
 * enabled state of the actions anew. A changed selection and an opening context menu lead to the
 * same update. The free functions build the question texts and find numbers for new pseudo
 * products.
 */
#include "ui/catalogue/ProductGroupNavigator.h"

#include "ui/catalogue/SubjectGroupTree.h"

#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "platform/persistence/InstantAttribute.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int PseudoProductNumberLength = 13;

int Completeness(TProduct& Product)
{
    return Product.AttributeByName(u"Completeness"_s).As<TInstantInteger>().Value();
}

} // namespace

QString CountedText(int Count, const QString& Singular, const QString& Plural)
{
    return Count == 1 ? Singular : Plural;
}

// Lines with a zero count are left out: 1, 0 and 2 give "1 tilsvarende materiale", nothing about
// existing assemblies, and "2 supplerende ydelser".
QString AveragedAssembliesQuestion(int Similar, int Assemblies, int RelatedLabours)
{
    QString Text = u"Gennemsnitsmontager vil blive dannet ud fra %1 tilsvarende %2."_s.arg(Similar).arg(
        CountedText(Similar, u"materiale"_s, u"materialer"_s));
    if (Assemblies > 0)
        Text += u"\n%1 eksisterende %2 vil blive opdateret."_s.arg(Assemblies)
                    .arg(CountedText(Assemblies, u"montage"_s, u"montager"_s));
    if (RelatedLabours > 0)
        Text += u"\n%1 supplerende %2 vil blive overskrevet."_s.arg(RelatedLabours)
                    .arg(CountedText(RelatedLabours, u"ydelse"_s, u"ydelser"_s));
    return Text + u"\n\nFortsæt?"_s;
}

// Tries counters upwards and returns the first free number, so gaps are filled again. For group
// "1234" the prefix is "991234"; counter 1 needs 13 - 6 - 1 = 6 zeros and gives 9912340000001,
// counter 10 needs 5 and gives 9912340000010.
QString NextPseudoProductNumber(const QString& GroupId, const std::function<bool(const QString&)>& IsTaken)
{
    const QString Prefix = u"99"_s + GroupId;
    for (int Counter = 1;; ++Counter) {
        const QString Ending = QString::number(Counter);
        const int Zeros = PseudoProductNumberLength - int(Prefix.size()) - int(Ending.size());
        // Zero padding is still valid; only a negative width means the counter no longer fits.
        // With a group Id of ten characters, counters 1 to 9 fit and 10 throws, which also ends
        // the otherwise endless loop.
        if (Zeros < 0)
            throw Exception(u"Der er ikke flere ledige pseudomaterialenumre i gruppen %1"_s.arg(GroupId));
        const QString Number = Prefix + QString(Zeros, u'0') + Ending;
        if (!IsTaken(Number))
            return Number;
    }
}

TSubjectGroupNavigatorForm::TSubjectGroupNavigatorForm(QWidget* Parent)
    : QWidget(Parent)
    , FTreeViewFrame(new TSubjectGroupTreeViewFrame(this))
{
    setWindowTitle(u"Grupper"_s);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FTreeViewFrame);
    FTreeViewFrame->OnSelectedItemChanged = [this](TCustomHierarchyViewFrame&) {
        if (OnSelectionChanged)
            OnSelectionChanged();
    };
    // The lambdas call the virtual methods when the event occurs, so a descendant's overrides are
    // reached although the connection is made in the base constructor.
    FTreeViewFrame->OnInitializeNode = [this](TSubjectGroupTreeViewFrame&, QTreeWidgetItem* Node) {
        InitializeNode(Node);
    };
    FTreeViewFrame->OnDragOverNode = [this](TSubjectGroupTreeViewFrame&, TCustomDragObject& Source,
                                            QTreeWidgetItem* Node, bool& Accept) {
        DragOverNode(Source, Node, Accept);
    };
    FTreeViewFrame->OnDropOnNode = [this](TSubjectGroupTreeViewFrame&, TCustomDragObject& Source,
                                          QTreeWidgetItem* Node) {
        DropOnNode(Source, Node);
    };
    FTreeViewFrame->OnGroupDropped = [this](TSubjectGroupTreeViewFrame&, TSubjectGroupBase* Target,
                                            TSubjectGroupBase* Source) {
        // Moving a group stores objects, so a failure is handled here by RunGuarded instead of
        // passing into the tree's drop handling.
        RunGuarded([&] { GroupDropped(Target, Source); });
    };
}

// Separate from the constructor because CreateRootGroup is pure virtual, and a descendant's
// override can't be reached while the base is being constructed. A second call keeps the existing
// root and only hands it to the tree again.
void TSubjectGroupNavigatorForm::AfterConstruction()
{
    if (!FRootGroup)
        FRootGroup = CreateRootGroup();
    FTreeViewFrame->SetRootGroup(FRootGroup.get());
}

TSubjectGroupNavigatorForm::~TSubjectGroupNavigatorForm()
{
    // The frame is a child widget and outlives the members of this class: FRootGroup is released
    // before QWidget deletes its children. The tree must therefore let go of its groups here,
    // while the root still exists.
    FTreeViewFrame->UnloadGroups();
}

void TSubjectGroupNavigatorForm::RefreshNavigator()
{
    FTreeViewFrame->ReloadTree();
}

// NewAction appends to the menu, so the order of the calls and separators here is the order the
// user sees.
TProductGroupNavigatorForm::TProductGroupNavigatorForm(QWidget* Parent)
    : TSubjectGroupNavigatorForm(Parent)
    , FTreeMenu(new QMenu(this))
{
    setWindowTitle(u"Materialegrupper"_s);
    BuildAssembliesAction = NewAction(u"Dan montager og supplement"_s, QKeySequence(u"Shift+Ctrl+D"_s),
                                      &TProductGroupNavigatorForm::BuildAssembliesActionExecute);
    UpdateAssembliesAction = NewAction(u"Opdater montager og supplement"_s, QKeySequence(u"Shift+Ctrl+D"_s),
                                       &TProductGroupNavigatorForm::BuildAssembliesActionExecute);
    ClearAssembliesAction = NewAction(u"Nulstil montager og supplement..."_s, {},
                                      &TProductGroupNavigatorForm::ClearAssembliesActionExecute);
    FTreeMenu->addSeparator();
    NewPseudoProductAction = NewAction(u"Nyt pseudomateriale ..."_s, QKeySequence(u"Ctrl+N"_s),
                                       &TProductGroupNavigatorForm::NewPseudoProductActionExecute);
    DeletePseudoProductAction = NewAction(u"Slet pseudomateriale"_s, QKeySequence(Qt::Key_Delete),
                                          &TProductGroupNavigatorForm::DeletePseudoProductActionExecute);
    FTreeMenu->addSeparator();
    NewProductGroupAction = NewAction(u"Ny montagegruppe ..."_s, QKeySequence(Qt::Key_Insert),
                                      &TProductGroupNavigatorForm::NewProductGroupActionExecute);
    DeleteProductGroupAction = NewAction(u"Slet montagegruppe"_s, QKeySequence(u"Ctrl+Del"_s),
                                         &TProductGroupNavigatorForm::DeleteProductGroupActionExecute);
    // Made without a handler because the publish method takes a bool, which NewAction's member
    // pointer can't carry; the two connections below supply true and false.
    PublishProductGroupAction = NewAction(u"Udgiv"_s, {}, nullptr);
    UnpublishProductGroupAction = NewAction(u"Udgiv ikke"_s, {}, nullptr);
    connect(PublishProductGroupAction, &QAction::triggered, this,
            [this] { RunAction([this] { PublishProductGroupActionExecute(true); }); });
    connect(UnpublishProductGroupAction, &QAction::triggered, this,
            [this] { RunAction([this] { PublishProductGroupActionExecute(false); }); });
    FTreeMenu->addSeparator();
    RefreshAction =
        NewAction(u"Opdater"_s, QKeySequence(Qt::Key_F5), &TProductGroupNavigatorForm::RefreshActionExecute);
    ShowPropertiesAction = NewAction(u"Egenskaber"_s, QKeySequence(u"Alt+Return"_s),
                                     &TProductGroupNavigatorForm::ShowPropertiesActionExecute);
    // Building and updating share the key; only one of them is visible at a time.
    UpdateAssembliesAction->setShortcut({});
    TreeViewFrame()->SetShowRootNode(true);
    TTrenqoTreeView* Tree = TreeViewFrame()->TreeView();
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Tree, &QWidget::customContextMenuRequested, this, [this, Tree](const QPoint& Pos) {
        // Updated right before the menu opens, so it reflects the current state of the selected
        // item even if the selection itself hasn't changed.
        UpdateActions();
        FTreeMenu->popup(Tree->viewport()->mapToGlobal(Pos));
    });
    // Replaces the callback set by the base constructor, so OnSelectionChanged has to be called
    // here again or its listeners would hear nothing.
    TreeViewFrame()->OnSelectedItemChanged = [this](TCustomHierarchyViewFrame&) {
        UpdateActions();
        if (OnSelectionChanged)
            OnSelectionChanged();
    };
}

QAction* TProductGroupNavigatorForm::NewAction(const QString& Caption, const QKeySequence& Key,
                                               void (TProductGroupNavigatorForm::*Handler)())
{
    auto* Action = new QAction(Caption, this);
    Action->setShortcut(Key);
    Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to the form as well as to the menu lets its shortcut work while the focus
    // is in the form or one of its children, without the menu being open.
    addAction(Action);
    FTreeMenu->addAction(Action);
    if (Handler)
        connect(Action, &QAction::triggered, this,
                [this, Handler] { RunAction([this, Handler] { (this->*Handler)(); }); });
    return Action;
}

// Two separate guards: the actions are updated even when the body has failed, and an error in the
// update is handled on its own.
void TProductGroupNavigatorForm::RunAction(const std::function<void()>& Body)
{
    RunGuarded(Body);
    RunGuarded([this] { UpdateActions(); });
}

TInstantPtr<TSubjectGroupBase> TProductGroupNavigatorForm::CreateRootGroup()
{
    return TProductGroup::CreateAssemblyGroups(true);
}

TSubjectGroupBase* TProductGroupNavigatorForm::SelectedItem() const
{
    return TreeViewFrame()->SelectedGroup();
}

TProductGroup* TProductGroupNavigatorForm::SelectedProductGroup() const
{
    return InstantCast<TProductGroup>(SelectedItem());
}

TPseudoProduct* TProductGroupNavigatorForm::SelectedPseudoProduct() const
{
    return InstantCast<TPseudoProduct>(SelectedItem());
}

void TProductGroupNavigatorForm::UpdateActions()
{
    // The root counts as a group here if it is selected; DeleteProductGroupActionExecute turns it
    // away itself.
    const bool Group = SelectedProductGroup() != nullptr;
    for (QAction* Action : {NewProductGroupAction, NewPseudoProductAction, DeleteProductGroupAction,
                            PublishProductGroupAction, UnpublishProductGroupAction}) {
        Action->setVisible(Group);
        Action->setEnabled(Group);
    }
    TPseudoProduct* Pseudo = SelectedPseudoProduct();
    TProduct* Product = Pseudo ? Pseudo->Product() : nullptr;
    DeletePseudoProductAction->setVisible(Product);
    DeletePseudoProductAction->setEnabled(Product);
    const bool HasAssemblies = Product && Product->GetAssemblyCount() > 0;
    const bool Master = Product && Product->IsMaster();
    // Build and update exclude each other by the assembly count, while enabling depends on having
    // similar products. A product with no assemblies that isn't a master shows a disabled build
    // action; a master with two assemblies shows an enabled update action and the clear action.
    BuildAssembliesAction->setVisible(Product && !HasAssemblies);
    UpdateAssembliesAction->setVisible(HasAssemblies);
    ClearAssembliesAction->setVisible(HasAssemblies);
    BuildAssembliesAction->setEnabled(Master);
    UpdateAssembliesAction->setEnabled(Master);
    ClearAssembliesAction->setEnabled(HasAssemblies);
    // The same condition as in ShowPropertiesActionExecute: the root has no properties to edit.
    ShowPropertiesAction->setEnabled(SelectedItem() && SelectedItem() != RootGroup());
}

void TProductGroupNavigatorForm::InitializeNode(QTreeWidgetItem* Node)
{
    TSubjectGroupBase* Item = TSubjectGroupTreeViewFrame::GroupOfNode(Node);
    int Image = 0;
    // Completeness is limited to 0 to 2 and gives image 4, 6 or 8; a stored 5 also gives 8. An
    // entry without a product matches neither branch and keeps image 0, as does a group whose
    // PublishPhase is 0.
    if (auto* Pseudo = InstantCast<TPseudoProduct>(Item); Pseudo && Pseudo->Product())
        Image = 4 + 2 * std::clamp(Completeness(*Pseudo->Product()), 0, 2);
    else if (auto* Group = InstantCast<TProductGroup>(Item); Group && Group->PublishPhase() != 0)
        Image = 2;
    TSubjectGroupTreeViewFrame::SetNodeImage(Node, Image);
}
