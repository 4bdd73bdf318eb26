/*
 * Drives the hierarchy tree frame with a small in-memory tree of items and checks what the Qt tree
 * then holds. The frame reads a branch's children only when it is opened, and a placeholder child
 * stands in for them until then. The test frame turns a node's data pointer back into an item by
 * searching from its own Root, so Root has to match the item handed to SetRootItem. The fixture
 * builds the same four items below one root for each of its tests, and the last test uses the base
 * frame, which cannot do that lookup.
 */
#include "support/ScriptedInteraction.h"

#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "foundation/forms/CustomHierarchyView.h"
#include "platform/rtl/Exceptions.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An item with a text and children; it can claim children that it does not deliver.
class TTestItem : public IHierarchyItem, public std::enable_shared_from_this<TTestItem>
{
public:
    explicit TTestItem(QString Text)
        : Text(std::move(Text))
    {
    }

    void GetText(QString& Result) override { Result = Text; }
    // With ClaimsChildren set the item reports one child, whatever the list holds, and GetChild
    // then delivers null for it.
    int GetChildCount() override { return ClaimsChildren ? 1 : int(Children.size()); }
    void GetChild(int Index, THierarchyItemPtr& Item) override
    {
        ++ChildReads;
        Item = ClaimsChildren ? nullptr : Children[std::size_t(Index)];
    }
    // The item's own address serves as its identity: Find compares this same pointer to get from a
    // node back to its item.
    void* GetData() override { return this; }

    std::shared_ptr<TTestItem> Add(const QString& ChildText)
    {
        Children.push_back(std::make_shared<TTestItem>(ChildText));
        return Children.back();
    }

    QString Text;
    std::vector<std::shared_ptr<TTestItem>> Children;
    bool ClaimsChildren = false;
    // Shared by all items, so a test that counts reads sets it to zero first.
    inline static int ChildReads = 0;
};

// Finds items by walking the tree of test items from the root.
class TTestHierarchyFrame : public TCustomHierarchyViewFrame
{
public:
    std::shared_ptr<TTestItem> Root;

protected:
    void GetHierarchyItemFromObject(void* Object, THierarchyItemPtr& Item) override
    {
        Item = Find(Root, Object);
    }

private:
    static std::shared_ptr<TTestItem> Find(const std::shared_ptr<TTestItem>& From, void* Object)
    {
        // Depth first: an empty From ends the search with null, and a match answers the item
        // itself before its children are looked at.
        if (!From || From.get() == Object)
            return From;
        for (const auto& Child : From->Children) {
            if (auto Found = Find(Child, Object))
                return Found;
        }
        return nullptr;
    }
};

class HierarchyTest : public ::testing::Test
{
protected:
    // The cables are added as PVIKJ, NOIKLX on purpose out of alphabetical order, so that the
    // tests can see where the tree sorts them.
    void SetUp() override
    {
        Root = std::make_shared<TTestItem>(u"Alle"_s);
        Kabler = Root->Add(u"Kabler"_s);
        Kabler->Add(u"PVIKJ"_s);
        Kabler->Add(u"NOIKLX"_s);
        Root->Add(u"Afbrydere"_s);
        Frame.Root = Root;
        Frame.OnRootItemChanged = [this](TCustomHierarchyViewFrame&) {
            ++RootChanges;
        };
    }

    static QStringList Children(const QTreeWidgetItem* Node)
    {
        QStringList Names;
        for (int I = 0; I < Node->childCount(); ++I)
            Names << Node->child(I)->text(0);
        return Names;
    }
    QTreeWidgetItem* Top(int Index) const { return Frame.TreeView()->topLevelItem(Index); }

    // Declared before Frame, so it exists before the frame is built and outlives it.
    TScriptedInteraction User;
    std::shared_ptr<TTestItem> Root, Kabler;
    TTestHierarchyFrame Frame;
    int RootChanges = 0;
};

TEST_F(HierarchyTest, BranchesLoadWhenOpened)
{
    TTestItem::ChildReads = 0;
    Frame.SetRootItem(Root);
    ASSERT_EQ(Frame.TreeView()->topLevelItemCount(), 2);
    // Two reads are Kabler and Afbrydere; reading the two cables as well would make it four.
    EXPECT_EQ(TTestItem::ChildReads, 2) << "only the root's children are read";
    QTreeWidgetItem* Cables = Top(0);
    // The top level keeps the order of the items, Kabler before Afbrydere, while the children of
    // an opened branch come out sorted.
    EXPECT_EQ(Cables->text(0), u"Kabler"_s);
    EXPECT_EQ(Cables->childCount(), 1) << "a placeholder shows the expand button";
    EXPECT_EQ(TTrenqoTreeView::NodeData(Cables->child(0)), TCustomHierarchyViewFrame::PlaceholderData);
    EXPECT_EQ(Top(1)->childCount(), 0);
    Frame.TreeView()->expandItem(Cables);
    EXPECT_TRUE(Cables->isExpanded());
    EXPECT_EQ(Children(Cables), (QStringList{u"NOIKLX"_s, u"PVIKJ"_s}));
    EXPECT_TRUE(User.Log.contains(u"busy"_s));
    // Each busy state begun while loading has also been ended.
    EXPECT_EQ(User.BusyDepth(), 0);
}

TEST_F(HierarchyTest, TheRootNodeShowsWhenAsked)
{
    const auto Lonely = std::make_shared<TTestItem>(u"Tom"_s);
    Frame.Root = Lonely;
    Frame.SetRootItem(Lonely);
    // With the root node hidden only its children would show, and this root has none.
    EXPECT_EQ(Frame.TreeView()->topLevelItemCount(), 0);
    Frame.SetShowRootNode(true);
    ASSERT_EQ(Frame.TreeView()->topLevelItemCount(), 1);
    EXPECT_EQ(Top(0)->childCount(), 0);

    // The frame's lookup must know the new tree before nodes are built from it, since opening a
    // node searches from Root.
    Frame.Root = Root;
    Frame.SetRootItem(Root);
    ASSERT_EQ(Frame.TreeView()->topLevelItemCount(), 1);
    // The root node opens by itself; the test never expands it.
    EXPECT_TRUE(Top(0)->isExpanded());
    EXPECT_EQ(Children(Top(0)), (QStringList{u"Afbrydere"_s, u"Kabler"_s}));
}

TEST_F(HierarchyTest, OpeningABranchThatLoadsNothingIsRefused)
{
    // The claim holds only while the tree is built, which gives the node its placeholder. It is
    // withdrawn before the node is opened, so loading finds zero children, the placeholder goes
    // and the node stays closed.
    Root->Children[1]->ClaimsChildren = true;
    Frame.SetRootItem(Root);
    QTreeWidgetItem* Switches = Top(1);
    ASSERT_EQ(Switches->childCount(), 1);
    Root->Children[1]->ClaimsChildren = false;
    Frame.TreeView()->expandItem(Switches);
    EXPECT_FALSE(Switches->isExpanded());
    EXPECT_EQ(Switches->childCount(), 0);
}

TEST_F(HierarchyTest, AddingUnderAnUnopenedParentLoadsItFirstAndKeepsTheOrder)
{
    Frame.SetRootItem(Root);
    // The item is already among Kabler's children when its node is added. Loading the unopened
    // branch therefore reads it too, and the three names expected below show that it does not
    // appear twice.
    const auto Added = Kabler->Add(u"A-kabel"_s);
    Frame.SelectNode(Top(0));
    Frame.AddToSelected(Added);
    EXPECT_EQ(Children(Top(0)), (QStringList{u"A-kabel"_s, u"NOIKLX"_s, u"PVIKJ"_s}));
    EXPECT_EQ(Frame.GetSelectedNode()->text(0), u"A-kabel"_s);
    THierarchyItemPtr Selected;
    Frame.GetSelectedItem(Selected);
    EXPECT_EQ(Selected, Added);
}

TEST_F(HierarchyTest, FindingLeavesUnopenedBranchesAlone)
{
    Frame.SetShowRootNode(true);
    Frame.SetRootItem(Root);
    QTreeWidgetItem* All = Top(0);
    const THierarchyItemPtr Pvikj = Kabler->Children[0];
    // Kabler still holds only its placeholder, so even the search through all levels finds
    // nothing.
    EXPECT_EQ(Frame.FindChildNode(All, Pvikj, true), nullptr);
    // Under a visible root the children are sorted, which puts Kabler at index 1 after Afbrydere.
    EXPECT_EQ(All->child(1)->childCount(), 1) << "the search loaded nothing";
    Frame.TreeView()->expandItem(All->child(1));
    // Without the last argument set only direct children count, and PVIKJ is a grandchild of the
    // root.
    EXPECT_EQ(Frame.FindChildNode(All, Pvikj, false), nullptr);
    ASSERT_NE(Frame.FindChildNode(All, Pvikj, true), nullptr);
    EXPECT_EQ(Frame.FindChildNode(All, Pvikj, true)->text(0), u"PVIKJ"_s);
}

TEST_F(HierarchyTest, TheSameRootOrSwitchDoesNotRebuild)
{
    Frame.SetRootItem(Root);
    Frame.TreeView()->expandItem(Top(0));
    Frame.SetRootItem(Root);
    Frame.SetShowRootNode(false);
    // One change comes from the first SetRootItem. The second call and the switch to the value
    // already in force add none, and the branch stays open, which a rebuild would have closed.
    EXPECT_EQ(RootChanges, 1);
    EXPECT_TRUE(Top(0)->isExpanded());
}

TEST_F(HierarchyTest, RefreshingANodeReadsItsItemAgain)
{
    Frame.SetRootItem(Root);
    QTreeWidgetItem* Cables = Top(0);
    Frame.TreeView()->expandItem(Cables);
    Kabler->Text = u"Installationskabler"_s;
    Kabler->Add(u"Ny"_s);
    Frame.RefreshNode(Cables);
    EXPECT_EQ(Cables->text(0), u"Installationskabler"_s);
    EXPECT_TRUE(Cables->isExpanded());
    EXPECT_EQ(Children(Cables), (QStringList{u"NOIKLX"_s, u"Ny"_s, u"PVIKJ"_s}));
    // Index 1 is Ny in the sorted order; its node goes, but Kabler keeps its three items.
    Frame.DeleteNode(Cables->child(1));
    EXPECT_EQ(Kabler->Children.size(), 3u) << "deleting a node leaves the item alone";
}

TEST(HierarchyFrame, ABaseFrameCannotFindItsItems)
{
    TScriptedInteraction User;
    TCustomHierarchyViewFrame Frame;
    const auto Root = std::make_shared<TTestItem>(u"Rod"_s);
    // Barn needs a child of its own, or its node would have no placeholder and could not be
    // opened.
    Root->Add(u"Barn"_s)->Add(u"Barnebarn"_s);
    Frame.SetRootItem(Root);
    try {
        Frame.RefreshNode(Frame.TreeView()->topLevelItem(0));
        FAIL();
    } catch (const Exception& Error) {
        EXPECT_EQ(Error.Message(), u"GetHierarchyItemFromObject not implemented."_s);
    }
    // Called directly, RefreshNode lets the exception through to the caller. When a branch is
    // opened the same error is reported to the user instead, and the branch stays closed.
    Frame.TreeView()->expandItem(Frame.TreeView()->topLevelItem(0));
    EXPECT_FALSE(Frame.TreeView()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(User.Log.last(), u"error: GetHierarchyItemFromObject not implemented."_s);
}

} // namespace
