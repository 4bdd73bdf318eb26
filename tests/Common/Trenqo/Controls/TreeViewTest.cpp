/*
 * Exercises a tree view through its handlers, with and without a window, and the drag objects that
 * go with it. A drag runs in a fixed order: DragOverNode decides and remembers copy or move,
 * DropNode carries it out, EndDrag refreshes the target after a copy and clears the memory, and
 * the drag object's Finished sorts the target's children after a move. Handlers write to one
 * shared log, so a test can check the order of events as well as their number.
 */
#include "Common/Trenqo/Controls/DragObjects.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Root with the children "B" and "A", and "C" under "B".
class TreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tree owns the items through their parents, so the raw pointers need no deleting. "B"
        // is added before "A" on purpose of order: the children start out unsorted.
        Root = new QTreeWidgetItem(&Tree, {u"Rod"_s});
        B = new QTreeWidgetItem(Root, {u"B"_s});
        A = new QTreeWidgetItem(Root, {u"A"_s});
        C = new QTreeWidgetItem(B, {u"C"_s});
        Tree.OnRefreshNode = [this](TTrenqoTreeView&, QTreeWidgetItem* Node) {
            Log << u"refresh "_s + Node->text(0);
        };
        Tree.OnDragDropTreeNode = [this](TTrenqoTreeView&, QTreeWidgetItem* Source, QTreeWidgetItem* Target,
                                         bool Copy) {
            Log << (Copy ? u"copy "_s : u"move "_s) + Source->text(0) + u" to "_s + Target->text(0);
        };
    }

    static QStringList Children(const QTreeWidgetItem* Node)
    {
        QStringList Names;
        for (int I = 0; I < Node->childCount(); ++I)
            Names << Node->child(I)->text(0);
        return Names;
    }

    TTrenqoTreeView Tree;
    // Declared after the tree, so it is destroyed before the model it watches.
    QAbstractItemModelTester Tester{Tree.model(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    QTreeWidgetItem *Root, *A, *B, *C;
    QStringList Log;
};

TEST_F(TreeViewTest, ADropIsRememberedAsCopyOrMoveAndARefusedOneForgotten)
{
    // Dropping A on B is fine either way. B cannot go into its own child C, nor onto itself, and
    // such a refusal wipes the move remembered just before.
    const struct
    {
        QTreeWidgetItem* Source;
        QTreeWidgetItem* Target;
        bool Copy;
        TTrenqoTreeView::TDropOperation Expected;
    } Cases[] = {
        {A, B, true, TTrenqoTreeView::doCopy},
        {A, B, false, TTrenqoTreeView::doMove},
        {B, C, false, TTrenqoTreeView::doNone},
        {B, B, true, TTrenqoTreeView::doNone},
    };
    for (const auto& Case : Cases) {
        Tree.DragOverNode(Case.Source, Case.Target, Case.Copy);
        EXPECT_EQ(Tree.DropOperation(), Case.Expected);
    }
    Tree.OnDragOverNode = [](TTrenqoTreeView&, QTreeWidgetItem*, QTreeWidgetItem*, bool& Accept) {
        Accept = false;
    };
    // A drop that was accepted in the first case is now vetoed by the handler.
    EXPECT_FALSE(Tree.DragOverNode(A, B, true));
    EXPECT_EQ(Tree.DropOperation(), TTrenqoTreeView::doNone);
}

TEST_F(TreeViewTest, ACopyAddsNoNodeAndRefreshesTheTargetWhenTheDragEnds)
{
    ASSERT_TRUE(Tree.DragOverNode(A, B, true));
    Tree.DropNode(A, B, true);
    // The tree merely reports a copy; adding the node is left to the handler, and this one just
    // logs.
    EXPECT_EQ(Children(B), QStringList{u"C"_s});
    Tree.EndDrag(B);
    EXPECT_EQ(Log, (QStringList{u"copy A to B"_s, u"refresh B"_s}));
    EXPECT_EQ(Tree.DropOperation(), TTrenqoTreeView::doNone);
}

TEST_F(TreeViewTest, AMoveTakesTheNodeAndTheTargetsChildrenGetSorted)
{
    // The source node is handed over at the start; the target is filled in further down, before
    // Finished needs it.
    TTreeNodeDragObject Drag(&Tree, A);
    ASSERT_TRUE(Tree.DragOverNode(A, B, false));
    Tree.DropNode(A, B, false);
    Drag.TargetNode = B;
    Tree.EndDrag(B);
    EXPECT_EQ(Log, QStringList{u"move A to B"_s}) << "a move refreshes nothing";
    // The moved node is appended at the end, after C. Sorting waits until Finished, which turns C,
    // A into A, C.
    EXPECT_EQ(Children(B), (QStringList{u"C"_s, u"A"_s}));
    Drag.Finished(&Tree, true);
    EXPECT_EQ(Children(B), (QStringList{u"A"_s, u"C"_s}));
    EXPECT_EQ(Children(Root), QStringList{u"B"_s});
}

TEST_F(TreeViewTest, DoubleClickOnALabel)
{
    QStringList Clicked;
    Tree.OnNodeDblClick = [&](TTrenqoTreeView&, QTreeWidgetItem* Node) {
        Clicked << Node->text(0);
    };
    Tree.expandAll();
    Tree.resize(200, 200);
    Tree.show();
    QApplication::processEvents();
    QTest::mouseDClick(Tree.viewport(), Qt::LeftButton, {}, Tree.visualItemRect(A).center());
    // A point near the lower edge, beneath the four rows, hits no node, so the handler stays
    // silent.
    QTest::mouseDClick(Tree.viewport(), Qt::LeftButton, {}, QPoint(5, 190));
    EXPECT_EQ(Clicked, QStringList{u"A"_s});
}

TEST_F(TreeViewTest, AnExpansionCanBeRefused)
{
    Tree.OnExpanding = [](TTrenqoTreeView&, QTreeWidgetItem* Node, bool& Allow) {
        // The answer is given node by node: the root opens, "B" stays closed.
        Allow = Node->text(0) != u"B";
    };
    Tree.expandItem(Root);
    Tree.expandItem(B);
    EXPECT_TRUE(Root->isExpanded());
    EXPECT_FALSE(B->isExpanded());
}

TEST_F(TreeViewTest, ChangesArriveAtOnceOrAfterTheDelay)
{
    QStringList Changed;
    Tree.OnChange = [&](TTrenqoTreeView&, QTreeWidgetItem* Node) {
        Changed << Node->text(0);
    };
    Tree.setCurrentItem(A);
    EXPECT_EQ(Changed, QStringList{u"A"_s});
    // From here a change waits 30 milliseconds. C follows B within that time, so B is dropped and
    // C alone is reported.
    Tree.SetChangeDelay(30);
    Tree.setCurrentItem(B);
    Tree.setCurrentItem(C);
    EXPECT_EQ(Changed.size(), 1);
    // A loaded machine may fire the timer late, so wait for it rather than for a fixed time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Changed.size() > 1; }, 5000));
    EXPECT_EQ(Changed, (QStringList{u"A"_s, u"C"_s}));
}

// Counts how often the nodes are measured.
class TMeasuringDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        ++Measured;
        return QStyledItemDelegate::sizeHint(Option, Index);
    }
    // Mutable because sizeHint is const but has to count its calls.
    mutable int Measured = 0;
};

TEST_F(TreeViewTest, AFittedColumnFollowsTheShownNodesAndMeasuresThemOnlyAfterTheyChange)
{
    // setItemDelegate does not take ownership, so the tree is made the parent to have it deleted.
    auto* Measuring = new TMeasuringDelegate(&Tree);
    Tree.setItemDelegate(Measuring);
    Tree.SetFitsContents(true);
    // Gives the widget a real layout without a window appearing on the screen.
    Tree.setAttribute(Qt::WA_DontShowOnScreen);
    Tree.resize(120, 200);
    Tree.show();
    Tree.expandAll();
    QApplication::processEvents();
    const int Short = Tree.header()->sectionSize(0);
    const QString Long = u"Etage 3, lejlighed til venstre med altan og kælder"_s;
    // C is shown because the tree is expanded; its longer text must widen the column beyond the
    // 120 pixel widget, which brings in horizontal scrolling.
    C->setText(0, Long);
    QApplication::processEvents();
    const int Wide = Tree.header()->sectionSize(0);
    EXPECT_GT(Wide, Short);
    EXPECT_GE(Wide, Tree.fontMetrics().horizontalAdvance(Long));
    EXPECT_GT(Tree.horizontalScrollBar()->maximum(), 0);
    // A new current node and a new size measure nothing again.
    Measuring->Measured = 0;
    Tree.setCurrentItem(A);
    Tree.resize(140, 200);
    QApplication::processEvents();
    EXPECT_EQ(Measuring->Measured, 0);
    // Hidden by the collapse, the long name no longer widens the column.
    Tree.collapseItem(B);
    QApplication::processEvents();
    EXPECT_LT(Tree.header()->sectionSize(0), Wide);
}

TEST(DragObjects, TellWhenTheyGoAndTravelInTheDragsData)
{
    QWidget Source;
    bool Destroyed = false;
    auto Object = std::make_unique<TSubjectListDragObject>(&Source);
    Object->OnDestroyed = [&](TCustomDragObject& Sender) {
        // The drag object is still whole when it reports its end, so its source control can be
        // asked for.
        Destroyed = Sender.Control() == &Source;
    };
    // Kept for comparison, since ownership moves into the mime data next. It must not be used
    // after the inner block.
    TCustomDragObject* Raw = Object.get();
    {
        TDragObjectMimeData Data(std::move(Object));
        EXPECT_EQ(TDragObjectMimeData::DragObjectOf(&Data), Raw);
        QMimeData Foreign;
        // Mime data from elsewhere carries no drag object and gives null.
        EXPECT_EQ(TDragObjectMimeData::DragObjectOf(&Foreign), nullptr);
    }
    EXPECT_TRUE(Destroyed);
}

} // namespace
