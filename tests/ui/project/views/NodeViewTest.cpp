/*
 * Tests the contract between a node view and the node it displays: how references are held, when
 * the page is rebuilt, which callbacks fire and how the project is found. A recording subclass
 * logs the three virtual hooks by name, so a test can compare the exact sequence of calls. SetNode
 * only swaps the node and leaves the view invalid; the rebuild waits for Refresh, so the tests
 * call the two in that order.
 */
#include "ui/project/views/ViewFixture.h"

#include "ui/project/views/NodeView.h"

#include "foundation/utils/Utility.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

// A page that records what the framework asks of it.
class TRecordingView : public TNodeViewForm
{
public:
    QStringList Calls;
    bool FailRefresh = false;
    // The reference counts of the new and the old node while NodeChanged runs.
    int NewNodeRefs = 0;
    // Set by a test before SetNode, so that NodeChanged can read the count of the node being
    // replaced; null leaves PreviousRefs at 0.
    TAbacusNode* Previous = nullptr;
    int PreviousRefs = 0;

protected:
    void DoRefresh(TLapTimer&) override
    {
        Calls << u"DoRefresh"_s;
        if (FailRefresh)
            throw Exception(u"kan ikke"_s);
    }
    void RefreshView() override { Calls << u"RefreshView"_s; }
    void NodeChanged() override
    {
        Calls << u"NodeChanged"_s;
        NewNodeRefs = Node() ? Node()->RefCount() : 0;
        PreviousRefs = Previous ? Previous->RefCount() : 0;
        TNodeViewForm::NodeChanged();
    }
};

using NodeViewTest = ViewFixture;

TEST_F(NodeViewTest, TheViewHoldsItsNodeAndTakesTheNewOneBeforeTheOldGoes)
{
    TRecordingView View;
    const int Before = Folder->RefCount();
    View.SetNode(Folder.get());
    EXPECT_EQ(Folder->RefCount(), Before + 1);

    // The view has to be valid here, or the check below could not show that setting the same node
    // again keeps it valid.
    View.Refresh();
    View.Calls.clear();
    View.SetNode(Folder.get());
    EXPECT_TRUE(View.Calls.isEmpty());
    EXPECT_TRUE(View.Valid());
    EXPECT_EQ(Folder->RefCount(), Before + 1);

    View.Previous = Folder.get();
    View.SetNode(Project.get());
    EXPECT_EQ(View.Calls, QStringList{u"NodeChanged"_s});
    EXPECT_FALSE(View.Valid());
    // While NodeChanged runs the old node still carries the view's reference; it is back at Before
    // only when SetNode has returned.
    EXPECT_EQ(View.PreviousRefs, Before + 1);
    EXPECT_EQ(Folder->RefCount(), Before);

    View.Previous = nullptr;
    View.SetNode(nullptr);
    EXPECT_EQ(View.Node(), nullptr);
    EXPECT_EQ(View.Project(), nullptr);
}

TEST_F(NodeViewTest, OnlyAnInvalidViewRebuildsAndAFailedRebuildIsTriedAgain)
{
    TRecordingView View;
    View.SetNode(Folder.get());
    View.Refresh();
    EXPECT_EQ(View.Calls, (QStringList{u"NodeChanged"_s, u"DoRefresh"_s, u"RefreshView"_s}));
    EXPECT_TRUE(View.Valid());

    View.Calls.clear();
    View.Refresh();
    // A valid view skips DoRefresh but still gets RefreshView.
    EXPECT_EQ(View.Calls, QStringList{u"RefreshView"_s});

    View.Invalidate();
    View.FailRefresh = true;
    EXPECT_THROW(View.Refresh(), Exception);
    // The exception leaves the view invalid, so the next Refresh rebuilds without another
    // Invalidate.
    EXPECT_FALSE(View.Valid());
    View.FailRefresh = false;
    View.Refresh();
    EXPECT_TRUE(View.Valid());
}

TEST_F(NodeViewTest, NotificationsReachTheirHandlersAndAreSilentWithout)
{
    TRecordingView View;
    View.SetNode(Folder.get());
    // No handler is assigned yet: the three notifications must do nothing, and IsActive must
    // answer true.
    View.RequestInvalidateAll();
    View.RaiseNodeUpdated();
    View.GotoNode(Project.get());
    EXPECT_TRUE(View.IsActive());

    QStringList Heard;
    View.OnInvalidateAllRequested = [&](TNodeViewForm& Sender) {
        Heard << (&Sender == &View ? u"invalidate all"_s : u"?"_s);
    };
    View.OnNodeUpdated = [&](TNodeViewForm&) {
        Heard << u"updated"_s;
    };
    View.OnGotoNode = [&](TNodeViewForm&, TAbacusNode* Node) {
        Heard << (Node == Project.get() ? u"goto project"_s : u"goto ?"_s);
    };
    View.OnIsActive = [&](TNodeViewForm&, bool& Active) {
        Heard << (Active ? u"asked, preset true"_s : u"asked"_s);
        // The answer travels back through the reference; a handler that leaves it alone keeps the
        // preset true.
        Active = false;
    };
    View.RequestInvalidateAll();
    View.RaiseNodeUpdated();
    View.GotoNode(Project.get());
    EXPECT_FALSE(View.IsActive());
    EXPECT_EQ(Heard,
              (QStringList{u"invalidate all"_s, u"updated"_s, u"goto project"_s, u"asked, preset true"_s}));
}

TEST_F(NodeViewTest, TheProjectIsTheNearestProjectUpTheTree)
{
    TRecordingView View;
    EXPECT_EQ(View.Project(), nullptr);
    View.SetNode(Folder.get());
    EXPECT_EQ(View.Project(), Project.get());
    View.SetNode(Project.get());
    EXPECT_EQ(View.Project(), Project.get());

    // This folder hangs under no project, so the walk up the tree ends with null.
    TInstantPtr<TFolder> Loose = InstantCreate<TFolder>();
    View.SetNode(Loose.get());
    EXPECT_EQ(View.Project(), nullptr);
}

} // namespace
