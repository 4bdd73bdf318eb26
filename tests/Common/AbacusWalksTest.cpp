/*
 * Walks small trees and checks the order, the filtering and the side effects of each kind of
 * walker. The iterator hands out one node at a time and fires enter and leave events, and the
 * crawler reports progress on the way. Agents collect the nodes they accept, to be read by index
 * after Execute. A summary runs when it is created or pointed at another node, and fills its
 * entries through its hooks. The starting node itself is not part of the walks checked here.
 */
#include "Common/EngineModel.h"

#include "Common/AbacusAgent.h"
#include "Common/AbacusCrawler.h"
#include "Common/AbacusSummary.h"

#include <QLocale>
#include <vector>

namespace {

QStringList Texts(const std::vector<TAbacusNode*>& Nodes)
{
    QStringList Result;
    for (TAbacusNode* Node : Nodes)
        Result << Node->GetText();
    return Result;
}

// Root with A (child A1) and B.
class WalksTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Root = NewFolder(u"Root"_s);
        A = AddFolder(Root.get(), u"A"_s);
        AddFolder(A, u"A1"_s);
        AddFolder(Root.get(), u"B"_s);
    }

    // The walk as a text: nodes, and "<name" where the leave event fires.
    QStringList Walk(TAbacusIterator& Iterator)
    {
        QStringList Steps;
        // The handler refers to the local Steps, so it is good only during this call; the next
        // Walk replaces it.
        Iterator.OnLeave = [&Steps](TAbacusIterator&, TAbacusNode* Container) {
            Steps << u"<"_s + Container->GetText();
        };
        while (TAbacusNode* Node = Iterator.Next()) {
            Steps << Node->GetText();
            EXPECT_EQ(Iterator.Current(), Node);
        }
        EXPECT_EQ(Iterator.Current(), nullptr);
        return Steps;
    }

    // Owns the tree. A points into it and is valid only while Root lives.
    TInstantPtr<TTestFolder> Root;
    TTestFolder* A = nullptr;
};

TEST_F(WalksTest, IteratorWalksInPreOrder)
{
    TAbacusIterator Iterator(Root.get(), false);
    EXPECT_EQ(Walk(Iterator), (QStringList{u"A"_s, u"A1"_s, u"<A"_s, u"B"_s}));
    Iterator.Reset();
    // Clearing Descend keeps the node itself in the walk but skips what is below it.
    Iterator.OnEnter = [](TAbacusIterator&, TAbacusNode* Node, bool& Descend) {
        Descend = Node->GetText() != u"A"_s;
    };
    EXPECT_EQ(Walk(Iterator), (QStringList{u"A"_s, u"B"_s})) << "not entered: no children and no leave";
    TAbacusIterator Flat(Root.get(), true);
    EXPECT_EQ(Walk(Flat), (QStringList{u"A"_s, u"B"_s}));
    const TInstantPtr<TTestFolder> Empty = NewFolder(u"Empty"_s);
    TAbacusIterator None(Empty.get(), false);
    EXPECT_EQ(None.Next(), nullptr);
    // A null root passes the constructor and is reported by the first Next.
    TAbacusIterator NoRoot(nullptr, false);
    EXPECT_THROW(NoRoot.Next(), Exception);
}

TEST_F(WalksTest, CrawlerReportsEvenSharesAndStopsWhereAsked)
{
    const TInstantPtr<TTestFolder> Four = NewFolder(u"Four"_s);
    for (int I = 0; I < 4; ++I)
        AddFolder(AddFolder(Four.get(), QString::number(I)), u"x"_s);
    struct TCase
    {
        int StopAt;
        std::vector<int> Expected;
    };
    // Each of the four folders is worth a quarter, and its only child reports the same position as
    // the folder. StopAt -1 matches no position, so that walk runs to the end. Clearing Continue
    // at the first 50 still lets the second 50 of that branch through, but nothing from the third
    // folder on.
    const TCase Cases[] = {
        {-1, {25, 25, 50, 50, 75, 75, 100, 100}},
        {50, {25, 25, 50, 50}},
    };
    for (const TCase& Case : Cases) {
        TAbacusCrawler Crawler(Four.get());
        std::vector<int> Positions;
        Crawler.OnProgress = [&](TAbacusCrawler&, int Position, bool& Continue) {
            Positions.push_back(Position);
            Continue = Position != Case.StopAt;
        };
        Crawler.Execute();
        EXPECT_EQ(Positions, Case.Expected) << Case.StopAt;
    }
}

TEST_F(WalksTest, NodeAgentsCollectWhatTheyAccept)
{
    // A search ignores case unless soMatchCase is given, so "a1" finds the folder "A1" only here.
    TAbacusSearchAgent Loose(Root.get(), u"a1"_s);
    Loose.Execute();
    EXPECT_EQ(Loose.ResultCount(), 1);
    TAbacusSearchAgent Exact(Root.get(), u"a1"_s, TAbacusSearchAgent::soMatchCase);
    Exact.Execute();
    EXPECT_EQ(Exact.ResultCount(), 0);
    TAbacusSearchAgent Empty(Root.get(), QString());
    Empty.Execute();
    EXPECT_EQ(Empty.ResultCount(), 0);
    EXPECT_LE(Loose.StartTime(), Loose.EndTime());

    // A default-constructed QLocale holds the current default, which is put back once the Danish
    // search is done. The search must match inside a word and fold Ø to ø.
    const QLocale Saved;
    QLocale::setDefault(QLocale(QLocale::Danish));
    const TInstantPtr<TTestSubject> Socket = NewSubject(u"Stikkontakt Ø"_s, 1);
    TTestLine* Line = AddLine(A, Socket.get(), 1);
    TAbacusSearchAgent Danish(Root.get(), u"KONTAKT ø"_s);
    Danish.Execute();
    EXPECT_EQ(Danish.ResultCount(), 1);
    QLocale::setDefault(Saved);

    TAbacusFindNodesAgent Folders(Root.get(), [](TAbacusFindNodesAgent&, TAbacusNode* Node) {
        return InstantCast<TAbacusFolder>(Node) != nullptr;
    });
    Folders.Execute();
    // A, A1 and B; the line under A is no folder and Root is not visited.
    EXPECT_EQ(Folders.ResultCount(), 3);
    TAbacusFindNodesAgent NoFunction(Root.get(), nullptr);
    NoFunction.Execute();
    EXPECT_EQ(NoFunction.ResultCount(), 0);

    const std::vector<TAbacusSubject*> Wanted = {Socket.get()};
    TAbacusFindSubjectsAgent Subjects(Root.get(), &Wanted);
    Subjects.Execute();
    ASSERT_EQ(Subjects.ResultCount(), 1);
    EXPECT_EQ(Subjects.Result(0), Line);

    Line->Note()->SetText(u"Tjek"_s);
    Line->Note()->SetSeverity(seWarning);
    TAbacusMessageAgent Warnings(Root.get(), seWarning);
    Warnings.Execute();
    EXPECT_EQ(Warnings.ResultCount(), 1);
    TAbacusMessageAgent Errors(Root.get(), seError);
    Errors.Execute();
    EXPECT_EQ(Errors.ResultCount(), 0);
    // An index beyond the results gives an empty text.
    EXPECT_EQ(Errors.Message(3), QString());
}

TEST_F(WalksTest, NodeAgentsPassOverTheContentOfSubjectNodes)
{
    const TInstantPtr<TTestSubject> Assembly = NewSubject(u"Assembly"_s, 1);
    const TInstantPtr<TTestSubject> Part = NewSubject(u"Part"_s, 1);
    // The line for Part lies in the subject's own content, below the line that uses the subject.
    // The walk must list the Assembly line and not go on to Part.
    AddLine(Assembly->EnsureContent(), Part.get(), 1);
    AddLine(A, Assembly.get(), 1);
    TAbacusFindNodesAgent All(Root.get(), [](TAbacusFindNodesAgent&, TAbacusNode*) { return true; });
    All.Execute();
    std::vector<TAbacusNode*> Found;
    for (int I = 0; I < All.ResultCount(); ++I)
        Found.push_back(All.Result(I));
    EXPECT_EQ(Texts(Found), (QStringList{u"A"_s, u"A1"_s, u"Assembly"_s, u"B"_s}));
}

// Counts its hooks and takes every node as an entry of its own class.
class TTestSummaryEntry : public TAbacusSummaryEntry
{
    Q_GADGET
    INSTANT_OBJECT
};

class TTestSummary : public TAbacusSummary
{
    Q_GADGET
    INSTANT_OBJECT

public:
    QStringList Log;
    void BeforeExecute() override { Log << u"before"_s; }
    void AfterExecute() override { Log << u"after"_s; }
    void AddNode(TAbacusNode* Node) override
    {
        Log << Node->GetText();
        // Adds one entry per visited node, so Count can be compared with the number of nodes in
        // the log.
        AddEntry();
    }
    const QMetaObject* GetEntryClass() const override { return &TTestSummaryEntry::staticMetaObject; }
};

// Runs during static initialisation, before the tests, because the summary creates these classes
// through their meta objects.
const bool Registered = [] {
    InstantRegisterClass<TTestSummaryEntry>();
    InstantRegisterClass<TTestSummary>();
    return true;
}();

TEST_F(WalksTest, SummaryRunsWhenItsNodeChanges)
{
    // Create already runs the summary, so the log is complete when it returns.
    const TInstantPtr<TTestSummary> Summary = TAbacusSummary::Create<TTestSummary>(Root.get());
    EXPECT_EQ(Summary->Log, (QStringList{u"before"_s, u"A"_s, u"A1"_s, u"B"_s, u"after"_s}));
    ASSERT_EQ(Summary->Count(), 3);
    EXPECT_TRUE(InstantCast<TTestSummaryEntry>(Summary->Entry(0)));
    EXPECT_FALSE(InstantCast<TTestSummaryEntry>(Summary->Root())) << "the root entry is a plain entry";
    EXPECT_EQ(Summary->Entry(0)->ParentEntry(), Summary->Root());

    Summary->Log.clear();
    Summary->SetNode(Root.get());
    EXPECT_TRUE(Summary->Log.isEmpty()) << "the same node does not run it again";
    Summary->SetNode(A);
    EXPECT_EQ(Summary->Log, (QStringList{u"before"_s, u"A1"_s, u"after"_s}));
    EXPECT_EQ(Summary->Count(), 1) << "a run for another node starts from no entries";

    const TInstantPtr<TTestFolder> Empty = NewFolder(u"Empty"_s);
    const TInstantPtr<TAbacusSummary> Made = Empty->GetSummary(&TTestSummary::staticMetaObject);
    // The cast holds because the summary was made from the meta object of TTestSummary. An empty
    // folder still runs both hooks, with no nodes between them.
    EXPECT_EQ(static_cast<TTestSummary*>(Made.get())->Log, (QStringList{u"before"_s, u"after"_s}));
    EXPECT_EQ(Made->Count(), 0);
    EXPECT_THROW(TAbacusSummaryAgent(Root.get(), nullptr), Exception);
}

} // namespace

#include "AbacusWalksTest.moc"
