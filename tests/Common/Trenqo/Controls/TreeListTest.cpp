/*
 * Checks a tree list that builds its hierarchy from a key field and a parent field of a flat data
 * set. The tree tells the exposer which fields to include, the exposer reads the folder's lines,
 * and nodes are looked up by record number, so record 3 is the line numbered "4" beneath record 0.
 * Edits travel back the same way when the focus leaves a node.
 */
#include "support/BindingModel.h"

#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "platform/binding/InstantExposer.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Lines "1" to "5" as a tree by Number and ParentId: 1(2(3) 4) 5.
class TreeListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = NewBindFolder(5);
        SetParentIds(*Folder, {"", "1", "2", "1", ""});
        // Set before the data is shown, because the hook decides which fields are exposed. It
        // looks at Tree when it is called, so the tree has to exist by then but not yet here.
        Exposer.OnIncludeField = [this](const QString& Name) {
            return GridUsesField(*Tree, Name);
        };
        Tree = std::make_unique<TTrenqoDBTreeList>();
        Tree->AddColumn(u"Text"_s, u"Tekst"_s);
        Tree->SetKeyFieldName(u"Number"_s);
        Tree->SetParentFieldName(u"ParentId"_s);
        Tree->SetDataSet(&Exposer);
        ShowLines(Exposer, Folder.get());
        // Watches the model through every change and aborts the run at the first inconsistency.
        Tester = std::make_unique<QAbstractItemModelTester>(
            &Tree->TreeModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        Tree->resize(300, 300);
        Tree->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The tester observes the tree's model and goes first; the tree goes before the exposer it
        // is attached to.
        Tester.reset();
        Tree.reset();
    }

    QModelIndex Node(int Record) const { return Tree->NodeOfRecord(Record, 0); }

    TInstantPtr<TBindFolder> Folder;
    TInstantExposer Exposer;
    std::unique_ptr<TTrenqoDBTreeList> Tree;
    std::unique_ptr<QAbstractItemModelTester> Tester;
};

TEST_F(TreeListTest, UsesItsColumnsKeyAndParentFields)
{
    EXPECT_TRUE(Tree->UsesField(u"parentid"_s));
    EXPECT_TRUE(Tree->UsesField(u"Number"_s));
    EXPECT_FALSE(Tree->UsesField(u"Quantity"_s));
    // One column, the key and the parent field.
    EXPECT_EQ(Exposer.FieldCount(), 3);
}

TEST_F(TreeListTest, ControlLeftAndRightFoldTheFocusedNodeOnly)
{
    Tree->setFocus();
    Tree->setCurrentIndex(Node(0));
    QTest::keyClick(Tree.get(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(Tree->isExpanded(Node(0)));
    EXPECT_FALSE(Tree->isExpanded(Node(1))) << "its children stay folded";
    QTest::keyClick(Tree.get(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_FALSE(Tree->isExpanded(Node(0)));
}

TEST_F(TreeListTest, MovingToAnotherNodePostsThePendingEdit)
{
    Tree->setCurrentIndex(Node(0));
    Exposer.FieldByName(u"Text"_s).SetAsString(u"ændret"_s);
    ASSERT_EQ(Exposer.State(), TInstantDataSetState::Edit);
    // Record 3 is a child of record 0 and is folded away until the tree is expanded.
    Tree->expandAll();
    Tree->setCurrentIndex(Node(3));
    EXPECT_EQ(Exposer.State(), TInstantDataSetState::Browse);
    EXPECT_EQ(Exposer.RecNo(), 3);
    EXPECT_EQ(Folder->Lines(0)->Text(), u"ændret"_s);
}

TEST_F(TreeListTest, BeforeDrawCellDecidesTheColours)
{
    Tree->BeforeDrawCell = [](TTrenqoDBTreeList& Sender, const QModelIndex& At, int, QColor& Cell,
                              QColor& Text) {
        if (Sender.RecordOf(At) == 2) {
            Cell = Qt::yellow;
            Text = Qt::blue;
        }
    };
    const TTrenqoCellDraw Draw = Tree->CellDraw(Node(2), false, false);
    EXPECT_EQ(Draw.Background, QColor(Qt::yellow));
    EXPECT_EQ(Draw.TextColor, QColor(Qt::blue));
    // The handler leaves record 1 alone, and its background stays invalid.
    EXPECT_FALSE(Tree->CellDraw(Node(1), false, false).Background.isValid());
}

} // namespace
