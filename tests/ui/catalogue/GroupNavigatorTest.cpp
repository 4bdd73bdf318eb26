#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/ProductGroupNavigator.h"
#include "ui/catalogue/ProductGroupPicker.h"
#include "ui/catalogue/SubjectGroupTree.h"
#include "ui/project/dialogs/DemoCatalogueState.h"

#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "foundation/forms/ModalHelper.h"
#include "support/ScriptedInteraction.h"

#include <QAction>
#include <QPushButton>
#include <QSet>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PseudoProductNumberTest, ThirteenCharactersSkippingStoredNumbers)
{
    const QSet<QString> Stored = {u"9912000000001"_s, u"9912000000002"_s};
    const auto Taken = [&Stored](const QString& Number) {
        return Stored.contains(Number);
    };
    EXPECT_EQ(NextPseudoProductNumber(u"12"_s, [](const QString&) { return false; }), u"9912000000001"_s);
    EXPECT_EQ(NextPseudoProductNumber(u"12"_s, Taken), u"9912000000003"_s);
    EXPECT_EQ(NextPseudoProductNumber(u"2010"_s, Taken).size(), 13);
    EXPECT_THROW(NextPseudoProductNumber(u"12345678901"_s, [](const QString&) { return true; }), Exception);
}

TEST(PseudoProductNumberTest, AveragedAssembliesQuestionCountsInSingularAndPlural)
{
    EXPECT_EQ(AveragedAssembliesQuestion(1, 0, 0),
              u"Gennemsnitsmontager vil blive dannet ud fra 1 tilsvarende materiale.\n\nFortsæt?"_s);
    EXPECT_EQ(
        AveragedAssembliesQuestion(3, 1, 2),
        u"Gennemsnitsmontager vil blive dannet ud fra 3 tilsvarende materialer.\n"
        u"1 eksisterende montage vil blive opdateret.\n2 supplerende ydelser vil blive overskrevet.\n\nFortsæt?"_s);
}

class GroupNavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallCatalogueForms(); }

    // The loaded node whose group has this Id, opening the branches on the way.
    static QTreeWidgetItem* NodeOf(TSubjectGroupTreeViewFrame& Frame, const QString& Id)
    {
        for (QTreeWidgetItemIterator It(Frame.TreeView()); *It; ++It) {
            (*It)->setExpanded(true);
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
    Navigator.UpdateActions();
    EXPECT_TRUE(Navigator.DeleteProductGroupAction->isVisible());
    EXPECT_FALSE(Navigator.DeletePseudoProductAction->isVisible());
    TScriptedInteraction User;
    Navigator.DeleteProductGroupAction->trigger();
    EXPECT_TRUE(User.Log.contains(u"message: Gruppen skal være tom, før den kan slettes"_s))
        << User.Log.join(u'\n').toStdString();
    ASSERT_NE(NodeOf(Frame, u"1010"_s), nullptr) << "the group stays";
    // Pseudo products show 4, 6 or 8 by their completeness; groups 0, or 2 once published.
    QSet<int> Images;
    for (QTreeWidgetItemIterator It(Frame.TreeView()); *It; ++It)
        if (TSubjectGroupTreeViewFrame::GroupOfNode(*It))
            Images << TSubjectGroupTreeViewFrame::NodeImage(*It);
    for (const int Image : Images)
        EXPECT_TRUE(QSet<int>({0, 2, 4, 6, 8}).contains(Image)) << Image;
    EXPECT_TRUE(Images.contains(0) || Images.contains(2));
}

TEST_F(GroupNavigatorTest, ClearInThePickerClosesWithOkAndNoGroup)
{
    std::unique_ptr<TProductGroupPickerForm> Picker = CreateForm<TProductGroupPickerForm>();
    EXPECT_FALSE(Picker->SelectButton()->isEnabled()) << "nothing chosen yet";
    QTreeWidgetItem* Node = nullptr;
    for (QTreeWidgetItemIterator It(Picker->Navigator()->TreeViewFrame()->TreeView()); *It && !Node; ++It) {
        (*It)->setExpanded(true);
        if (InstantCast<TProductGroup>(TSubjectGroupTreeViewFrame::GroupOfNode(*It)) &&
            (*It)->parent() != nullptr)
            Node = *It;
    }
    ASSERT_NE(Node, nullptr);
    Picker->Navigator()->TreeViewFrame()->SelectNode(Node);
    ASSERT_NE(Picker->SelectedGroup(), nullptr);
    EXPECT_TRUE(Picker->SelectButton()->isEnabled());
    WhenModal([&Picker](QWidget&) { Picker->ClearButton()->click(); });
    EXPECT_EQ(Picker->exec(), mrOk);
    EXPECT_EQ(Picker->SelectedGroup(), nullptr);
}

} // namespace
