/*
 * Drives the product group tree with real forms over the demo catalogue, from the numbers given to
 * pseudo products up to dragging, refreshing and releasing groups. The fixture installs the
 * catalogue forms before a test body runs, and a navigator built directly needs AfterConstruction
 * before its tree is read. Tests find a node by its group's Id, act on it through an action,
 * synthetic drag events or the drop handler, then look at the tree and the objects behind it.
 * Nodes are mostly looked up again after an action, because reading a branch again may replace its
 * items.
 */
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/ProductGroupEditForm.h"
#include "ui/catalogue/ProductGroupNavigator.h"
#include "ui/catalogue/ProductGroupPicker.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectGroupTree.h"
#include "ui/catalogue/SubjectSearchView.h"
#include "ui/catalogue/SubjectTreeModel.h"
#include "ui/project/dialogs/DemoCatalogueState.h"

#include "Common/Model/catalogue/Product.h"
#include "Common/Trenqo/Controls/DragObjects.h"

#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "foundation/Preferences.h"
#include "foundation/forms/ModalHelper.h"
#include "platform/persistence/InstantReference.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/ScriptedInteraction.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PseudoProductNumberTest, ThirteenCharactersSkippingStoredNumbers)
{
    // With these two stored, the first free counter for group 12 is 3.
    const QSet<QString> Stored = {u"9912000000001"_s, u"9912000000002"_s};
    const auto Taken = [&Stored](const QString& Number) {
        return Stored.contains(Number);
    };
    // The expected number is 99, the group number 12 and a counter padded to nine digits: 2 + 2 +
    // 9 = 13 characters.
    EXPECT_EQ(NextPseudoProductNumber(u"12"_s, [](const QString&) { return false; }), u"9912000000001"_s);
    EXPECT_EQ(NextPseudoProductNumber(u"12"_s, Taken), u"9912000000003"_s);
    // A longer group number leaves fewer digits for the counter; the total stays at 13.
    EXPECT_EQ(NextPseudoProductNumber(u"2010"_s, Taken).size(), 13);
    // Eleven characters after the leading 99 already fill all thirteen, and this predicate calls
    // every number taken. The search has to end in an exception instead of running on or returning
    // a number in use.
    EXPECT_THROW(NextPseudoProductNumber(u"12345678901"_s, [](const QString&) { return true; }), Exception);
}

TEST(PseudoProductNumberTest, AveragedAssembliesQuestionCountsInSingularAndPlural)
{
    // A count of zero drops its whole sentence, so only the materials and the closing question
    // remain.
    EXPECT_EQ(AveragedAssembliesQuestion(1, 0, 0),
              u"Gennemsnitsmontager vil blive dannet ud fra 1 tilsvarende materiale.\n\nFortsæt?"_s);
    // Each count picks its own form: 3 gives "materialer", 1 gives "montage" and 2 gives
    // "ydelser".
    EXPECT_EQ(
        AveragedAssembliesQuestion(3, 1, 2),
        u"Gennemsnitsmontager vil blive dannet ud fra 3 tilsvarende materialer.\n"
        u"1 eksisterende montage vil blive opdateret.\n2 supplerende ydelser vil blive overskrevet.\n\nFortsæt?"_s);
}

// State is a member, so the demo catalogue is there before SetUp runs and outlives the forms that
// a test body keeps as locals.
class GroupNavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallCatalogueForms(); }

    // The loaded node whose group has this Id, opening the branches on the way.
    static QTreeWidgetItem* NodeOf(TSubjectGroupTreeViewFrame& Frame, const QString& Id)
    {
        // A node is expanded before the iterator steps on, so the walk also enters children that
        // only load on expansion. The match is expanded too, which lets a caller read its children
        // at once; every node visited on the way stays open.
        for (QTreeWidgetItemIterator It(Frame.TreeView()); *It; ++It) {
            (*It)->setExpanded(true);
            // Nodes that stand for no group are passed over.
            if (TSubjectGroupBase* Group = TSubjectGroupTreeViewFrame::GroupOfNode(*It);
                Group && Group->Id() == Id)
                return *It;
        }
        return nullptr;
    }
    TDemoCatalogueState State;
};

TEST_F(GroupNavigatorTest, GroupWithProductsIsNotDeletedAndNodesShowTheirImages)
{
    TProductGroupNavigatorForm Navigator;
    Navigator.AfterConstruction();
    TSubjectGroupTreeViewFrame& Frame = *Navigator.TreeViewFrame();
    ASSERT_EQ(Frame.TreeView()->topLevelItemCount(), 1);
    EXPECT_EQ(Frame.TreeView()->topLevelItem(0)->text(0), u"Montagegrupper"_s);
    QTreeWidgetItem* Cables = NodeOf(Frame, u"1010"_s);
    ASSERT_NE(Cables, nullptr);
    Frame.SelectNode(Cables);
    // Visibility follows the selected node only once the actions are updated, so this comes
    // between the selection and the checks.
    Navigator.UpdateActions();
    EXPECT_TRUE(Navigator.DeleteProductGroupAction->isVisible());
    EXPECT_FALSE(Navigator.DeletePseudoProductAction->isVisible());
    // It has to exist before the action is triggered, so that the message ends up in its Log.
    TScriptedInteraction User;
    Navigator.DeleteProductGroupAction->trigger();
    EXPECT_TRUE(User.Log.contains(u"message: Gruppen skal være tom, før den kan slettes"_s))
        << User.Log.join(u'\n').toStdString();
    // The node is searched for again: had the group been deleted, the Cables pointer could be
    // dangling.
    ASSERT_NE(NodeOf(Frame, u"1010"_s), nullptr) << "the group stays";
    // Pseudo products show 4, 6 or 8 by their completeness; groups 0, or 2 once published.
    QSet<int> Images;
    for (QTreeWidgetItemIterator It(Frame.TreeView()); *It; ++It)
        if (TSubjectGroupTreeViewFrame::GroupOfNode(*It))
            Images << TSubjectGroupTreeViewFrame::NodeImage(*It);
    // The images are collected as a set, so each distinct one is checked once.
    for (const int Image : Images)
        EXPECT_TRUE(QSet<int>({0, 2, 4, 6, 8}).contains(Image)) << Image;
    // Without this, a tree with no group nodes would leave the set empty and the loop above would
    // pass without checking anything.
    EXPECT_TRUE(Images.contains(0) || Images.contains(2));
}

TEST_F(GroupNavigatorTest, ClearInThePickerClosesWithOkAndNoGroup)
{
    std::unique_ptr<TProductGroupPickerForm> Picker = CreateForm<TProductGroupPickerForm>();
    EXPECT_FALSE(Picker->SelectButton()->isEnabled()) << "nothing chosen yet";
    QTreeWidgetItem* Node = nullptr;
    // The walk stops at the first match, and opens branches as it goes for the same reason as
    // NodeOf.
    for (QTreeWidgetItemIterator It(Picker->Navigator()->TreeViewFrame()->TreeView()); *It && !Node; ++It) {
        (*It)->setExpanded(true);
        // A top-level node does not count even if it is a product group; the node taken has to lie
        // below another one.
        if (InstantCast<TProductGroup>(TSubjectGroupTreeViewFrame::GroupOfNode(*It)) &&
            (*It)->parent() != nullptr)
            Node = *It;
    }
    ASSERT_NE(Node, nullptr);
    Picker->Navigator()->TreeViewFrame()->SelectNode(Node);
    ASSERT_NE(Picker->SelectedGroup(), nullptr);
    EXPECT_TRUE(Picker->SelectButton()->isEnabled());
    // The click is arranged first because exec does not return until the dialog closes.
    WhenModal([&Picker](QWidget&) { Picker->ClearButton()->click(); });
    // Ok together with a null group is the answer "no group", which a caller can tell from a
    // cancelled dialog by the result code.
    EXPECT_EQ(Picker->exec(), mrOk);
    EXPECT_EQ(Picker->SelectedGroup(), nullptr);
}

// Sends what a drag from the subject grid carries over Node of Tree and drops it there; whether
// the tree took it.
bool DragOnto(TTrenqoTreeView& Tree, QTreeWidgetItem* Node, std::unique_ptr<TSubjectListDragObject> Object)
{
    // The events go to the viewport at a point in its coordinates, so the node is scrolled into
    // view before its rectangle is taken.
    Tree.scrollToItem(Node);
    const QPoint At = Tree.visualItemRect(Node).center();
    // The mime data takes over the drag object and has to outlive all three events, which only
    // point to it.
    TDragObjectMimeData Data(std::move(Object));
    QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree.viewport(), &Enter);
    // sendEvent returns after the event is handled, so acceptance can be read at once. As in a
    // real drag, a target that refuses the enter or the move gets no drop.
    if (!Enter.isAccepted())
        return false;
    QDragMoveEvent Move(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree.viewport(), &Move);
    if (!Move.isAccepted())
        return false;
    QDropEvent Drop(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree.viewport(), &Drop);
    return Drop.isAccepted();
}

// Products dragged from the catalogue search onto a pseudo product become its similar
// products; the pseudo product they left no longer counts them.
TEST_F(GroupNavigatorTest, ProductsDraggedOntoAPseudoProductBecomeItsSimilarProducts)
{
    // The drops below change the catalogue, so the read-only preference is switched off before the
    // navigator is built.
    GlobalObjects().GetPreferences().SetDatabaseReadOnly(false);
    TProductGroupNavigatorForm Navigator;
    Navigator.AfterConstruction();
    // The tree needs a size and a layout, as DragOnto aims at the place where a node is drawn.
    Navigator.resize(400, 600);
    Navigator.show();
    TSubjectGroupTreeViewFrame& Frame = *Navigator.TreeViewFrame();
    TTrenqoTreeView& Tree = *Frame.TreeView();
    QTreeWidgetItem* Cables = NodeOf(Frame, u"1010"_s);
    ASSERT_NE(Cables, nullptr);
    std::vector<QTreeWidgetItem*> Pseudos;
    // NodeOf left this group open, so its children are loaded. Two pseudo products are needed: one
    // to receive the products and one to take a product away from it.
    for (int Index = 0; Index < Cables->childCount(); ++Index)
        if (InstantCast<TPseudoProduct>(TSubjectGroupTreeViewFrame::GroupOfNode(Cables->child(Index))))
            Pseudos.push_back(Cables->child(Index));
    ASSERT_GE(Pseudos.size(), 2u);
    // The similar products hang on the product behind the pseudo product, so that is what is kept
    // for the checks.
    TProduct* First =
        InstantCast<TPseudoProduct>(TSubjectGroupTreeViewFrame::GroupOfNode(Pseudos[0]))->Product();
    TProduct* Second =
        InstantCast<TPseudoProduct>(TSubjectGroupTreeViewFrame::GroupOfNode(Pseudos[1]))->Product();

    TSubjectSearchBrowseForm View;
    View.SetSearchText(u"1001010000"_s);
    View.SearchActionExecute();
    TSubjectGrid& Grid = *View.Grid();
    // The old selection is cleared first, so the next DragSelection carries just the rows given
    // here.
    const auto Select = [&Grid](const QList<QModelIndex>& Rows) {
        Grid.clearSelection();
        for (const QModelIndex& Row : Rows)
            Grid.selectionModel()->select(Row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    QStringList Dragged;
    QList<QModelIndex> Rows;
    for (int Row = 0; Row < Grid.model()->rowCount() && Dragged.size() < 2; ++Row) {
        auto* Product = InstantCast<TProduct>(Grid.RowObject(Grid.model()->index(Row, 0)));
        // The products behind the two targets are left out, so that neither is dropped onto
        // itself.
        if (Product && Product->Id() != First->Id() && Product->Id() != Second->Id()) {
            Rows << Grid.model()->index(Row, 0);
            Dragged << Product->Id();
        }
    }
    ASSERT_EQ(Dragged.size(), 2);
    Select(Rows);
    // The list is read from the master on every call, so it shows the state after the latest drop.
    const auto Similar = [](TProduct* Master) {
        QStringList Ids;
        for (const TInstantPtr<TProduct>& Variant : Master->MasterOfProducts())
            Ids << Variant->Id();
        return Ids;
    };

    EXPECT_FALSE(DragOnto(Tree, Cables, Grid.DragSelection())) << "a group takes no products";
    // The two rows are still selected in the grid, but this drag object is built without them and
    // is therefore empty.
    EXPECT_FALSE(DragOnto(Tree, Pseudos[0], std::make_unique<TSubjectListDragObject>(&Grid)))
        << "nothing dragged";
    ASSERT_TRUE(DragOnto(Tree, Pseudos[0], Grid.DragSelection()));
    for (const QString& Id : Dragged)
        EXPECT_TRUE(Similar(First).contains(Id)) << Id.toStdString();

    // The first of them moves on to the second pseudo product.
    Select({Rows.front()});
    const QString Moved = Dragged.front();
    ASSERT_TRUE(DragOnto(Tree, Pseudos[1], Grid.DragSelection()));
    EXPECT_TRUE(Similar(Second).contains(Moved));
    // A product has one master at a time here: the second drop must also take it out of the first
    // list, not just add it to the other.
    EXPECT_FALSE(Similar(First).contains(Moved));
    auto* Left = InstantCast<TPseudoProduct>(TSubjectGroupTreeViewFrame::GroupOfNode(Pseudos[0]));
    // One of the two dragged products has left and the other stays, so a count kept from before
    // the second drop would be one too high.
    EXPECT_EQ(Left->GetSubjectCount(), int(Similar(First).size()))
        << "the pseudo product it left is read again";
}

// The loaded node of the group with this Id, none when it is not loaded.
QTreeWidgetItem* LoadedNode(TSubjectGroupTreeViewFrame& Frame, const QString& Id)
{
    // Unlike NodeOf this opens nothing, so looking a node up does not disturb the open state that
    // the tests compare.
    return Frame.FindNode(u"TProductGroup"_s, Id);
}

// "Opdater", a group dropped on another and "Egenskaber" read again what they change and leave
// open what the user opened.
TEST_F(GroupNavigatorTest, RefreshADropAndPropertiesKeepTheOpenNodesOpen)
{
    GlobalObjects().GetPreferences().SetDatabaseReadOnly(false);
    TProductGroupNavigatorForm Navigator;
    Navigator.AfterConstruction();
    TSubjectGroupTreeViewFrame& Frame = *Navigator.TreeViewFrame();
    // The order matters: 1010 is a child of 10 and can be found only after 10 has been expanded.
    // Opening 20 likewise loads 2010, which is selected below.
    const QStringList Opened = {u"10"_s, u"20"_s, u"1010"_s};
    for (const QString& Id : Opened) {
        ASSERT_NE(LoadedNode(Frame, Id), nullptr) << Id.toStdString();
        Frame.TreeView()->expandItem(LoadedNode(Frame, Id));
    }
    Frame.SelectNode(LoadedNode(Frame, u"2010"_s));
    // The nodes are found again by Id on each call. A failed ASSERT leaves only this lambda, so
    // the test goes on to its next step.
    const auto Check = [&](const char* After, const QString& SelectedId) {
        for (const QString& Id : Opened) {
            QTreeWidgetItem* Node = LoadedNode(Frame, Id);
            ASSERT_NE(Node, nullptr) << After << " " << Id.toStdString();
            EXPECT_TRUE(Node->isExpanded()) << After << " " << Id.toStdString();
        }
        // Group 30 was never opened; it shows that the open state is restored node by node and not
        // by expanding everything.
        EXPECT_FALSE(LoadedNode(Frame, u"30"_s)->isExpanded()) << After;
        ASSERT_NE(Navigator.SelectedItem(), nullptr) << After;
        EXPECT_EQ(Navigator.SelectedItem()->Id(), SelectedId) << After;
    };
    Navigator.RefreshAction->trigger();
    Check("Opdater", u"2010"_s);

    // "Dåser" moves from "Installationsmateriel" to "Kabler og ledninger".
    TSubjectGroupBase* Boxes = TSubjectGroupTreeViewFrame::GroupOfNode(LoadedNode(Frame, u"2030"_s));
    TSubjectGroupBase* Cables = TSubjectGroupTreeViewFrame::GroupOfNode(LoadedNode(Frame, u"10"_s));
    // The handler is called directly, without drag events. The target comes before the dropped
    // group: the checks below find 2030 under 10.
    Frame.OnGroupDropped(Frame, Cables, Boxes);
    ASSERT_NE(LoadedNode(Frame, u"2030"_s), nullptr);
    EXPECT_EQ(TSubjectGroupTreeViewFrame::GroupOfNode(LoadedNode(Frame, u"2030"_s)->parent())->Id(),
              u"10"_s);
    // The old parent must have been read again as well, or the moved group would show in both
    // places.
    for (int I = 0; I < LoadedNode(Frame, u"20"_s)->childCount(); ++I)
        EXPECT_NE(TSubjectGroupTreeViewFrame::GroupOfNode(LoadedNode(Frame, u"20"_s)->child(I))->Id(),
                  u"2030"_s);
    Check("a drop", u"2010"_s);

    // The answer is set up before the trigger, which opens the editor modally. The cast to a
    // reference throws if some other window opens.
    WhenModal([](QWidget& Modal) {
        auto& Editor = dynamic_cast<TProductGroupEditForm&>(Modal);
        Editor.NameEdit()->setText(u"Kontakter"_s);
        // Setting the text from code is followed by an explicit update, so the Ok button's state
        // is current when it is clicked.
        Editor.UpdateActions();
        Editor.OkButton()->click();
    });
    Navigator.ShowPropertiesAction->trigger();
    // The caption is the Id followed by the new name, so the node has been read again after the
    // edit.
    EXPECT_EQ(LoadedNode(Frame, u"2010"_s)->text(0), u"2010 Kontakter"_s);
    Check("Egenskaber", u"2010"_s);
}

// Loaded groups and the children that name them hold one another: the views that load them
// let them go when they go.
TEST_F(GroupNavigatorTest, TheGroupsATreeLoadedGoWithItsView)
{
    // The cast relies on the demo's public catalogue being held in SQLite; LoadedObjects is asked
    // of that connector.
    auto* Catalogue =
        static_cast<TInstantSQLiteConnector*>(GlobalObjects().GetPublicDataContext().Connector());
    const auto Loaded = [Catalogue]() -> std::size_t {
        return Catalogue->LoadedObjects(u"TProductGroup"_s).size() +
               Catalogue->LoadedObjects(u"TLabourGroup"_s).size();
    };
    // Starting from zero means that a zero at the end proves the release, with nothing left over
    // from the fixture.
    ASSERT_EQ(Loaded(), 0u);
    {
        // The inner scope destroys the form before the count is taken again.
        TProductGroupNavigatorForm Navigator;
        Navigator.AfterConstruction();
        TSubjectGroupTreeViewFrame& Frame = *Navigator.TreeViewFrame();
        for (const QString& Id : {u"10"_s, u"1010"_s})
            Frame.TreeView()->expandItem(LoadedNode(Frame, Id));
        // As a deletion or a drop asks: the child now names its parent.
        TSubjectGroupTreeViewFrame::GroupOfNode(LoadedNode(Frame, u"1010"_s))->GetParentGroup();
        // Something must have been loaded, or the zero after the scope would prove nothing.
        EXPECT_GT(Loaded(), 0u);
    }
    EXPECT_EQ(Loaded(), 0u) << "the navigator's";
    {
        TSubjectSearchBrowseForm View;
        // Both modes are visited so that product groups and labour groups are loaded; Loaded
        // counts the two classes together.
        for (const int Mode :
             {TSubjectSearchBrowseForm::smProductGroups, TSubjectSearchBrowseForm::smLabourGroups})
            View.SetSearchMode(Mode);
        TSubjectGroupTreeViewFrame& Products = *View.ProductGroupTreeView();
        View.SetSearchMode(TSubjectSearchBrowseForm::smProductGroups);
        Products.TreeView()->expandItem(LoadedNode(Products, u"10"_s));
        // Selecting the group fills the data set, whose first subject is then made to refer back
        // to its group.
        Products.SelectNode(LoadedNode(Products, u"1010"_s));
        ASSERT_GT(View.DataSet().ObjectCount(), 0);
        // As the product editor reads it: the subject names its group.
        View.DataSet().Objects(0)->AttributeByName(u"ProductGroup"_s).As<TInstantReference>().Value();
        EXPECT_GT(Loaded(), 0u);
    }
    EXPECT_EQ(Loaded(), 0u) << "the search view's";
}

} // namespace
