/*
 * Checks that nodes priced from an earlier sibling are recalculated when that sibling changes or
 * the order of siblings does, and that unrelated nodes are left alone. A small addition node takes
 * a tenth of the price of the nearest sibling before it that is not an addition. The fixture
 * builds and prices a tree, then clears the calculation log. Each table case starts from a fresh
 * tree, makes one change and prices the root again, after which the amounts, and in one test the
 * log, are compared.
 */
#include "Common/EngineModel.h"

#include <functional>

// Nodes that depend on the siblings before them: they turn dirty with the node they follow and
// when the nodes before them move, and nothing else turns dirty for them.

namespace {

// Ten percent of the article price of the nearest previous sibling that is no such node.
class TTestAddition : public TAbacusNode
{
    Q_GADGET
    INSTANT_OBJECT

public:
    int GetNodeCount() override { return 0; }
    TAbacusNode* GetNodes(int) override { return nullptr; }
    void SetNodes(int, TAbacusNode*) override {}
    // Also the entry in the calculation log, so the additions cannot be told apart there except by
    // position.
    QString GetText() override { return u"+10%"_s; }
    bool DependsOnPreviousSiblings() override { return true; }
    void Calculate(TAbacusPrice& Price, bool&) override
    {
        CalculationLog().append(GetText());
        // Walks back over other additions, so a run of them shares one base instead of
        // compounding: after a cable at 10 both give 1, not 1 and 0.1. With no base left the
        // amount is 0.
        TAbacusNode* Base = GetPreviousSibling();
        while (Base && Base->DependsOnPreviousSiblings())
            Base = Base->GetPreviousSibling();
        Price.Article().SetBase(Base ? Base->Price().Article().Base() / 10 : 0);
    }
};

const bool Registered = [] {
    InstantRegisterClass<TTestAddition>();
    return true;
}();

// Root "P": line "Cable" (10 a unit, 3 of them), two additions, line "Socket", folder "S"
// (one "Socket" line of 4) and an addition after it.
class SiblingsTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Build();
    }

    // A fresh tree, calculated, with an empty calculation log.
    void Build()
    {
        // Replaces the previous tree, so the raw pointers below have to be set anew each time.
        Root = NewFolder(u"P"_s);
        Cable = NewSubject(u"Cable"_s, 10);
        Socket = NewSubject(u"Socket"_s, 2.5);
        Base = AddLine(Root.get(), Cable.get(), 3);
        First = AddAddition(Root.get());
        Second = AddAddition(Root.get());
        Plain = AddLine(Root.get(), Socket.get(), 1);
        Sub = AddFolder(Root.get(), u"S"_s);
        Inner = AddLine(Sub, Socket.get(), 4);
        AfterFolder = AddAddition(Root.get());
        // Prices everything once and then empties the log, so that later entries stem from the
        // change under test.
        Root->Price();
        CalculationLog().clear();
    }

    static TTestAddition* AddAddition(TAbacusContainerNode* Parent)
    {
        TInstantPtr<TTestAddition> Addition = InstantCreate<TTestAddition>();
        Addition->SetQuantity(1);
        Parent->Add(Addition.get());
        // The local pointer ends here; the result stays valid because the parent holds the
        // addition, and for as long as it does.
        return Addition.get();
    }
    // The price per unit, so a node's own quantity does not show in it. Asking for it may
    // calculate a dirty node and add to the log.
    static double Amount(TAbacusNode* Node) { return Node->Price().Article().Base(); }

public:
    // Open to the cases' changes.
    TInstantPtr<TTestFolder> Root;
    TInstantPtr<TTestSubject> Cable;
    TInstantPtr<TTestSubject> Socket;
    // These point into the tree without owning anything; a case that removes a node may leave its
    // pointer dangling until the next Build().
    TTestLine* Base = nullptr;
    TTestAddition* First = nullptr;
    TTestAddition* Second = nullptr;
    TTestLine* Plain = nullptr;
    TTestFolder* Sub = nullptr;
    TTestLine* Inner = nullptr;
    TTestAddition* AfterFolder = nullptr;
};

TEST_F(SiblingsTest, AFreshTreeGivesEachAdditionItsBase)
{
    EXPECT_DOUBLE_EQ(Amount(First), 1);
    EXPECT_DOUBLE_EQ(Amount(Second), 1) << "an addition passes over the addition before it";
    EXPECT_DOUBLE_EQ(Amount(AfterFolder), 1) << "a folder's per-unit price: 4 x 2.5";
}

TEST_F(SiblingsTest, ADirtiedNodeDirtiesTheAdditionsThatFollowIt)
{
    struct Case
    {
        const char* Name;
        std::function<void(SiblingsTest&)> Change;
        double First, Second, AfterFolder;
        // The expected log, parents before children. An addition is recalculated even when its
        // amount stays the same, and dirtiness stops at the next ordinary node: changing the cable
        // never reaches the addition behind the folder. For the inner line, 8 x 2.5 = 20 makes
        // that addition 2.
        QStringList Calculated;
    } Cases[] = {
        {"the base's subject price",
         [](SiblingsTest& T) { T.Cable->SetArticlePrice(20); },
         2,
         2,
         1,
         {u"P"_s, u"Cable"_s, u"+10%"_s, u"+10%"_s}},
        {"the base's quantity: per unit, so the amounts stay",
         [](SiblingsTest& T) { T.Base->SetQuantity(7); },
         1,
         1,
         1,
         {u"P"_s, u"Cable"_s, u"+10%"_s, u"+10%"_s}},
        {"a line inside the base folder",
         [](SiblingsTest& T) { T.Inner->SetQuantity(8); },
         1,
         1,
         2,
         {u"P"_s, u"S"_s, u"Socket"_s, u"+10%"_s}},
        {"the plain line: no addition follows it",
         [](SiblingsTest& T) { T.Plain->SetQuantity(2); },
         1,
         1,
         1,
         {u"P"_s, u"Socket"_s}},
        {"an addition itself: only the run after it",
         [](SiblingsTest& T) { T.First->SetQuantity(2); },
         1,
         1,
         1,
         {u"P"_s, u"+10%"_s, u"+10%"_s}},
    };
    for (const Case& C : Cases) {
        Build();
        C.Change(*this);
        Root->Price();
        // Compared before Amount() is called, which could itself add entries.
        EXPECT_EQ(CalculationLog(), C.Calculated) << C.Name;
        EXPECT_DOUBLE_EQ(Amount(First), C.First) << C.Name;
        EXPECT_DOUBLE_EQ(Amount(Second), C.Second) << C.Name;
        EXPECT_DOUBLE_EQ(Amount(AfterFolder), C.AfterFolder) << C.Name;
    }
}

TEST_F(SiblingsTest, MovingSiblingsGivesTheAdditionsTheirNewBase)
{
    struct Case
    {
        const char* Name;
        std::function<void(SiblingsTest&)> Change;
        double First, Second, AfterFolder;
    } Cases[] = {
        {"a line inserted before the run",
         [](SiblingsTest& T) {
             // This pointer ends with the lambda, before the root is priced, so the subject must
             // stay available through the line.
             TInstantPtr<TTestSubject> Lamp = NewSubject(u"Lamp"_s, 50);
             TInstantPtr<TTestLine> Line = InstantCreate<TTestLine>();
             Line->SetSubject(Lamp.get());
             T.Root->Insert(1, Line.get());
         },
         5, 5, 1},
        {"the base removed", [](SiblingsTest& T) { T.Base->RemoveFromParent(); }, 0, 0, 1},
        {"the base detached", [](SiblingsTest& T) { (void)T.Base->DetachFromParent(); }, 0, 0, 1},
        {"the plain line moved up into the run", [](SiblingsTest& T) { T.Plain->MoveUp(); }, 1, 0.25, 1},
        {"an addition moved after the plain line",
         [](SiblingsTest& T) { T.Second->MoveTo(T.Sub, naInsert); }, 1, 0.25, 1},
        {"the folder's line moved in front of the last addition",
         [](SiblingsTest& T) { T.Inner->MoveTo(T.AfterFolder, naInsert); }, 1, 1, 0.25},
        {"the folder replaced by a line",
         [](SiblingsTest& T) {
             TInstantPtr<TTestSubject> Lamp = NewSubject(u"Lamp"_s, 50);
             TInstantPtr<TTestLine> Line = InstantCreate<TTestLine>();
             Line->SetSubject(Lamp.get());
             // The index is read while the folder is still in the tree; Sub and Inner are not to
             // be used after this.
             T.Root->SetNodes(T.Sub->GetIndex(), Line.get());
         },
         1, 1, 5},
        {"the base exchanged with the plain line",
         [](SiblingsTest& T) { T.Root->Exchange(T.Base->GetIndex(), T.Plain->GetIndex()); }, 0.25, 0.25, 1},
    };
    for (const Case& C : Cases) {
        // Amounts follow from the new order: with the plain line moved up between the additions,
        // the second one gets 2.5 / 10 = 0.25 and the first keeps 1.
        Build();
        C.Change(*this);
        Root->Price();
        EXPECT_DOUBLE_EQ(Amount(First), C.First) << C.Name;
        EXPECT_DOUBLE_EQ(Amount(Second), C.Second) << C.Name;
        EXPECT_DOUBLE_EQ(Amount(AfterFolder), C.AfterFolder) << C.Name;
    }
}

TEST_F(SiblingsTest, IndexesStayRightAcrossManyMoves)
{
    for (int I = 0; I < 20; ++I) {
        TInstantPtr<TTestLine> Line = InstantCreate<TTestLine>();
        Line->SetSubject(Socket.get());
        // Inserting at the front shifts all existing children, the hardest case for indexes that
        // nodes remember.
        Root->Insert(0, Line.get());
    }
    for (int I = 0; I < Root->GetNodeCount(); ++I)
        ASSERT_EQ(Root->GetNodes(I)->GetIndex(), I);
    // Leaves the tree clean, so the 3 below, a tenth of 30, depends on the new price dirtying the
    // additions at their shifted positions.
    Root->Price();
    Cable->SetArticlePrice(30);
    Root->Price();
    EXPECT_DOUBLE_EQ(Amount(Second), 3);
    EXPECT_EQ(Root->IndexOf(Inner), -1) << "a grandchild is no child";
}

} // namespace

#include "AbacusSiblingsTest.moc"
