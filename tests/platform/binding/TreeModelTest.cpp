/*
 * Checks that a TInstantTreeModel arranges the flat rows of an exposer as a tree, using a key
 * field and a parent field. Edits are made through the exposer or on the lines themselves, and the
 * tree's new form is compared as one line of text. The tree is declared after the exposer it reads
 * from, and so is destroyed before it.
 */
#include "support/BindingModel.h"

#include "platform/binding/InstantExposer.h"
#include "platform/binding/InstantTreeModel.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Lines keyed by Number under the line whose Number their ParentId names.
class TreeModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = NewBindFolder(6);
        SetParentIds(*Folder, {"", "1", "1", "2", "9", ""});
        ShowLines(Exposer, Folder.get());
        Tree.SetKeyFieldName(u"Number"_s);
        Tree.SetParentFieldName(u"ParentId"_s);
        Tree.SetExposer(&Exposer);
    }

    // The tree as "key(child child) key" text.
    QString Shape(const QModelIndex& Parent = {}) const
    {
        QStringList Parts;
        for (int Row = 0; Row < Tree.rowCount(Parent); ++Row) {
            const QModelIndex Index = Tree.index(Row, Exposer.FieldByName(u"Number"_s).Index(), Parent);
            // Children hang on column 0, as is usual for Qt models, so the index used for
            // descending differs from the one that supplies the text.
            const QModelIndex First = Tree.index(Row, 0, Parent);
            QString Part = Index.data().toString();
            if (Tree.hasChildren(First))
                Part += u'(' + Shape(First) + u')';
            Parts << Part;
        }
        return Parts.join(u' ');
    }

    TInstantPtr<TBindFolder> Folder;
    TInstantExposer Exposer;
    TInstantTreeModel Tree;
};

TEST_F(TreeModelTest, NestsRowsUnderTheRowTheirParentFieldNames)
{
    QAbstractItemModelTester Tester(&Tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // "5" names a parent that is not there and stands at the top.
    EXPECT_EQ(Shape(), u"1(2(4) 3) 5 6"_s);
    const QModelIndex Four = Tree.IndexOfSourceRow(3);
    EXPECT_EQ(Tree.SourceRow(Four), 3);
    EXPECT_EQ(Tree.SourceRow(Tree.parent(Four)), 1);
    EXPECT_EQ(Tree.mapToSource(Four).row(), 3);
}

TEST_F(TreeModelTest, FollowsChangesOfTheRowsAndOfTheParentField)
{
    QAbstractItemModelTester Tester(&Tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Exposer.SetRecNo(5);
    Exposer.FieldByName(u"ParentId"_s).SetAsString(u"4"_s);
    Exposer.Post();
    EXPECT_EQ(Shape(), u"1(2(4(6)) 3) 5"_s);
    Exposer.SetRecNo(2);
    Exposer.FieldByName(u"Text"_s).SetAsString(u"only a text"_s);
    // A change to a field that is neither key nor parent must leave the tree as it was.
    EXPECT_EQ(Shape(), u"1(2(4(6)) 3) 5"_s);
    Exposer.Delete();
    EXPECT_EQ(Shape(), u"1(2(4(6))) 5"_s);
}

TEST_F(TreeModelTest, ACircleOfParentsIsCut)
{
    Folder->Lines(0)->SetParentId(u"4"_s);
    // The parent was set on the object directly, so the exposer has to be told to read the lines
    // again.
    Exposer.Refresh();
    QAbstractItemModelTester Tester(&Tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(Shape(), u"1(2(4) 3) 5 6"_s) << "1 -> 4 -> 2 -> 1 closes at 1, which stays on top";
}

TEST_F(TreeModelTest, ObjectKeysCompareByIdentity)
{
    Folder->Lines(1)->SetLink(Folder->Lines(0));
    Folder->Lines(2)->SetLink(Folder->Lines(1));
    Tree.SetKeyFieldName(u"Self"_s);
    Tree.SetParentFieldName(u"Link"_s);
    QAbstractItemModelTester Tester(&Tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(Shape(), u"1(2(3)) 4 5 6"_s);
}

} // namespace
