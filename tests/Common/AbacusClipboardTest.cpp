/*
 * Tests the clipboard that holds tree nodes for cut, copy and paste, over a small tree and a fake
 * of the desktop's clipboard. Fill loads the clipboard, and the tests then look at the children's
 * texts, the node pointers and the counts. The fixture puts the fake in place of the current
 * system clipboard and restores that one at the end. Handlers have to be attached after Fill,
 * because clearing drops them.
 */
#include "Common/EngineModel.h"

#include "Common/AbacusClipboard.h"
#include "Common/Trenqo/SystemClipboard.h"

namespace {

// The desktop's clipboard as a test sets it.
class TFakeSystemClipboard : public ISystemClipboard
{
public:
    bool HasFormats() const override { return HoldsText; }
    void Clear() override { HoldsText = false; }
    QString Text() const override { return HoldsText ? QStringLiteral("1\tA") : QString(); }
    bool HoldsText = false;
};

// Folder F with lines l1, l2, l3 and an empty folder G.
class ClipboardTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Previous = SetSystemClipboard(&Desktop);
        Root = NewFolder(u"P"_s);
        F = AddFolder(Root.get(), u"F"_s);
        G = AddFolder(Root.get(), u"G"_s);
        for (const QString& Text : {u"l1"_s, u"l2"_s, u"l3"_s}) {
            // The vector holds a reference to each subject for the length of the test; AddLine is
            // given the plain pointer.
            Subjects.push_back(NewSubject(Text, 1));
            AddLine(F, Subjects.back().get(), 1);
        }
    }
    void TearDown() override
    {
        // Desktop dies with the fixture, so the global pointer must not be left on it.
        SetSystemClipboard(Previous);
        EngineTest::TearDown();
    }

    static QStringList Children(TAbacusNode* Node)
    {
        QStringList Result;
        for (int I = 0; I < Node->GetNodeCount(); ++I)
            Result << Node->GetNodes(I)->GetText();
        return Result;
    }
    void Fill(int Mode, std::initializer_list<TAbacusNode*> Nodes)
    {
        Clipboard.Clear();
        Clipboard.SetMode(Mode);
        for (TAbacusNode* Node : Nodes)
            Clipboard.Add(Node);
    }

    TFakeSystemClipboard Desktop;
    ISystemClipboard* Previous = nullptr;
    std::vector<TInstantPtr<TTestSubject>> Subjects;
    TInstantPtr<TTestFolder> Root;
    TTestFolder* F = nullptr;
    TTestFolder* G = nullptr;
    TAbacusClipboard Clipboard;
};

TEST_F(ClipboardTest, CopiesPasteInClipboardOrderAndStay)
{
    Fill(TAbacusClipboard::cmCopy, {F->GetNodes(0), F->GetNodes(1), F->GetNodes(2)});
    // Kept as a pointer because the paste shifts the indexes behind it.
    TAbacusNode* Second = F->GetNodes(1);
    int Changes = 0;
    Clipboard.OnChange = [&Changes](TAbacusClipboard&) {
        ++Changes;
    };
    Clipboard.Paste(Second, TAbacusClipboard::pmAfter);
    // The three copies go in after l2, so the old l3 moves from index 2 to index 5.
    EXPECT_EQ(Children(F), (QStringList{u"l1"_s, u"l2"_s, u"l1"_s, u"l2"_s, u"l3"_s, u"l3"_s}));
    EXPECT_NE(F->GetNodes(2), F->GetNodes(0)) << "copies, not the nodes";
    EXPECT_EQ(Changes, 1);
    Clipboard.Paste(G, TAbacusClipboard::pmInto);
    EXPECT_EQ(Children(G), (QStringList{u"l1"_s, u"l2"_s, u"l3"_s}));
    EXPECT_EQ(Clipboard.Count(), 3);
    // A copy stays on the clipboard after two pastes, so a third one still works.
    Clipboard.Paste(F->GetNodes(0), TAbacusClipboard::pmBefore);
    EXPECT_EQ(Children(F).mid(0, 4), (QStringList{u"l1"_s, u"l2"_s, u"l3"_s, u"l1"_s}));
}

TEST_F(ClipboardTest, ACutMovesTheNodesOnce)
{
    TAbacusNode* Line = F->GetNodes(0);
    Fill(TAbacusClipboard::cmCut, {Line});
    int Changes = 0;
    Clipboard.OnChange = [&Changes](TAbacusClipboard&) {
        ++Changes;
    };
    Clipboard.Paste(G, TAbacusClipboard::pmInto);
    EXPECT_EQ(G->GetNodes(0), Line) << "the node itself";
    EXPECT_EQ(Children(F), (QStringList{u"l2"_s, u"l3"_s}));
    EXPECT_EQ(Changes, 1);
    // The cut empties the clipboard, so the same nodes cannot be moved a second time.
    EXPECT_FALSE(Clipboard.HasNodes());
    EXPECT_EQ(Clipboard.Mode(), TAbacusClipboard::cmEmpty);
    EXPECT_FALSE(Clipboard.OnChange) << "Clear drops the cutting view's handler";
}

TEST_F(ClipboardTest, CutDestinationsThatWouldLoseNodesAreRefused)
{
    TTestFolder* Inner = AddFolder(F, u"Inner"_s);
    TAbacusNode* L1 = F->GetNodes(0);
    struct TCase
    {
        const char* Name;
        int Mode;
        std::initializer_list<TAbacusNode*> Nodes;
        TAbacusNode* Target;
        TAbacusClipboard::TPasteMode PasteMode;
    };
    const TCase Cases[] = {
        {"into itself", TAbacusClipboard::cmCut, {F}, F, TAbacusClipboard::pmInto},
        {"into its subtree", TAbacusClipboard::cmCut, {F}, Inner, TAbacusClipboard::pmInto},
        {"beside its own child", TAbacusClipboard::cmCut, {F}, L1, TAbacusClipboard::pmAfter},
        {"before a node being moved", TAbacusClipboard::cmCut, {L1, G}, L1, TAbacusClipboard::pmBefore},
        {"cut into a line", TAbacusClipboard::cmCut, {G}, L1, TAbacusClipboard::pmInto},
        {"copy into a line", TAbacusClipboard::cmCopy, {G}, L1, TAbacusClipboard::pmInto},
    };
    for (const TCase& Case : Cases) {
        Fill(Case.Mode, Case.Nodes);
        // Root's and F's children are recorded together, since a paste that removed nodes before
        // failing would show in one of them.
        const QStringList Before = Children(Root.get()) + Children(F);
        EXPECT_THROW(Clipboard.Paste(Case.Target, Case.PasteMode), Exception) << Case.Name;
        EXPECT_EQ(Children(Root.get()) + Children(F), Before) << Case.Name;
        // F is itself the cut node in three of the cases, so its own link to the parent is checked
        // too.
        EXPECT_EQ(F->GetParent(), Root.get()) << Case.Name;
        EXPECT_EQ(Clipboard.Count(), int(Case.Nodes.size())) << "nothing lost: " << Case.Name;
    }
    Fill(TAbacusClipboard::cmCopy, {F});
    EXPECT_NO_THROW(Clipboard.Paste(Inner, TAbacusClipboard::pmInto))
        << "a copy may go into its own subtree";
    EXPECT_EQ(Inner->GetNodeCount(), 1);
    const TInstantPtr<TTestFolder> Loose = NewFolder(u"Loose"_s);
    // Loose has no parent to hold a sibling, and the clipboard still holds F for copying, so the
    // paste is ignored for want of a place and not of nodes.
    Clipboard.Paste(Loose.get(), TAbacusClipboard::pmAfter);
    Clipboard.Paste(nullptr, TAbacusClipboard::pmInto);
    EXPECT_EQ(Root->GetNodeCount(), 2) << "no parent, no target: nothing happens";
}

TEST_F(ClipboardTest, TheDesktopClipboardDecidesWhatPastes)
{
    EXPECT_FALSE(Clipboard.CanPaste());
    Desktop.HoldsText = true;
    EXPECT_TRUE(Clipboard.CanPaste());
    Fill(TAbacusClipboard::cmCopy, {G});
    EXPECT_FALSE(Desktop.HoldsText) << "filling starts with Clear, which empties the desktop's clipboard";
    EXPECT_TRUE(Clipboard.CanPasteNodes());
    Desktop.HoldsText = true;
    // Text put on the desktop's clipboard later takes precedence over the nodes, while CanPaste
    // stays true because of the text.
    EXPECT_FALSE(Clipboard.CanPasteNodes());
    EXPECT_TRUE(Clipboard.CanPaste());

    Fill(TAbacusClipboard::cmCopy, {F, F->GetNodes(0), G});
    Clipboard.RemoveTree(F);
    // F and its line l1 go together, so of the three nodes only G is left.
    EXPECT_EQ(Clipboard.Count(), 1);
    EXPECT_EQ(Clipboard.Node(0), G);
}

} // namespace
