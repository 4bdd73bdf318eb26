/*
 * Follows nodes through a small price tree: how an edit marks the path to the root, how a line's
 * price is formed and summed upwards, and how nodes are moved, copied, reordered and dissolved.
 * Price() recalculates only dirty nodes and notes each one in a shared log, which tests clear
 * before they count. A node's price depends on the factors of the folders above it, so a move must
 * also force a recalculation. The remaining tests cover the texts a node shows: quantities by
 * locale, paths, durations and the errors for missing summaries.
 */
#include "Common/EngineModel.h"

#include "Common/AbacusSummary.h"

#include <QLocale>

namespace {

// Root "P" with folders "A" (lines a1, a2) and "B" (line b1); A carries article factors.
class NodeTest : public EngineTest
{
protected:
    // Can be called again within a test to get a fresh tree; every pointer below is then assigned
    // anew, and copies taken earlier no longer point into the current tree.
    void SetUp() override
    {
        EngineTest::SetUp();
        Root = NewFolder(u"P"_s);
        A = AddFolder(Root.get(), u"A"_s);
        B = AddFolder(Root.get(), u"B"_s);
        Cable = NewSubject(u"Cable"_s, 10.005, 30, 1.25);
        Socket = NewSubject(u"Socket"_s, 2.5, 12);
        A1 = AddLine(A, Cable.get(), 3);
        A2 = AddLine(A, Socket.get(), 2);
        B1 = AddLine(B, Socket.get(), 1);
        AddFactor(A, scArticle, lvList, 1.1);
        AddFactor(A, scArticle, lvNet, 0.8);
        AddFactor(A, scArticle, lvCost, 1.25);
        AddFactor(A, scArticle, lvGross, 1.2);
    }

    TInstantPtr<TTestFolder> Root;
    // Plain pointers to nodes in Root's tree, which holds them.
    TTestFolder* A = nullptr;
    TTestFolder* B = nullptr;
    TInstantPtr<TTestSubject> Cable;
    TInstantPtr<TTestSubject> Socket;
    TTestLine* A1 = nullptr;
    TTestLine* A2 = nullptr;
    TTestLine* B1 = nullptr;
};

// The log lists a node before its children. After the edit of A2 only the root, A and that line
// appear: the sibling A1 and folder B are summed from their kept prices.
TEST_F(NodeTest, OneEditRecalculatesExactlyItsPath)
{
    Root->Price();
    EXPECT_EQ(CalculationLog(), (QStringList{u"P"_s, u"A"_s, u"Cable"_s, u"Socket"_s, u"B"_s, u"Socket"_s}));
    CalculationLog().clear();
    Root->Price();
    EXPECT_TRUE(CalculationLog().isEmpty()) << "a clean tree calculates nothing";

    A2->SetQuantity(5);
    EXPECT_TRUE(A2->GetIsDirty());
    EXPECT_TRUE(A->GetIsDirty());
    EXPECT_TRUE(Root->GetIsDirty());
    EXPECT_FALSE(A1->GetIsDirty());
    EXPECT_FALSE(B->GetIsDirty());
    Root->Price();
    EXPECT_EQ(CalculationLog(), (QStringList{u"P"_s, u"A"_s, u"Socket"_s}));
}

// Setting the quantity a node already has is no change, and marking a dirty node again stops at
// that node.
TEST_F(NodeTest, UnchangedQuantityAndRepeatedDirtyingStayQuiet)
{
    Root->Price();
    A1->SetQuantity(3);
    EXPECT_FALSE(Root->GetIsDirty());
    A1->SetIsDirty(true);
    A1->SetIsDirty(true);
    EXPECT_EQ(A1->MarkedDirtyCount, 1);
    // Makes a clean parent above a dirty child, so that a walk passing through A1 would show up as
    // a dirty A.
    A->SetIsDirty(false);
    A1->SetIsDirty(true);
    EXPECT_FALSE(A->GetIsDirty()) << "the walk stops at a node that is already dirty";
}

TEST_F(NodeTest, LevelsAreFormedFromRoundedReadsAndStoredRaw)
{
    // A reference to the kept price, so switching rounding below changes what the same stored
    // numbers read as.
    const TAbacusPrice& Price = A1->Price();
    // List = round2(1.1 * 10.005) = 11.01 (11.0055 rounds down); Net = 0.8 * 11.01 + 1.25.
    EXPECT_DOUBLE_EQ(Price.Article().Base(), 10.005) << "Base is never rounded";
    EXPECT_DOUBLE_EQ(Price.Article().List(), 11.01);
    EXPECT_DOUBLE_EQ(Price.Article().GetLevelValue(lvNet), 10.06);
    EXPECT_DOUBLE_EQ(Price.Article().Cost(), 12.58) << "1.25 * 10.058 = 12.5725 read at 0.01";
    EXPECT_DOUBLE_EQ(Price.Article().Gross(), 15.1) << "1.2 * 12.58 = 15.096";
    EXPECT_DOUBLE_EQ(Price.Labour().Base(), 30) << "no labour factors: labour stays at base";
    EXPECT_DOUBLE_EQ(Price.Time().Base(), 0);

    // Reads are rounded and stored values are not: cost is 1.25 times the net as read, 10.06,
    // which gives 12.575 raw and 12.58 when rounded.
    AbacusSettings().SetRounding(false);
    EXPECT_DOUBLE_EQ(Price.Article().Cost(), 1.25 * 10.06) << "the stored value is raw";
    AbacusSettings().SetRounding(true);

    // The total is the price as read times the quantity of 3, so gross is 3 * 15.1 = 45.3 and not
    // the product of unrounded values.
    const TAbacusPrice Total = A1->Total();
    EXPECT_DOUBLE_EQ(Total.Article().Base(), 30.015);
    EXPECT_DOUBLE_EQ(Total.Article().Gross(), 45.3);
    EXPECT_DOUBLE_EQ(Total.Article().Increase(), 3.75);
    EXPECT_DOUBLE_EQ(Total.Labour().Base(), 90);
}

// A folder adds up its children's totals, quantities included: labour is 3 * 30 + 2 * 12 = 114.
// The increase of 3.75 comes from the cable alone, as the socket has none.
TEST_F(NodeTest, ContainerSumsTheChildrensTotals)
{
    const TAbacusPrice& Sum = A->Price();
    const TAbacusPrice T1 = A1->Total();
    const TAbacusPrice T2 = A2->Total();
    for (TAbacusLevel Level : AbacusLevels)
        EXPECT_DOUBLE_EQ(Sum.Article().GetLevelValue(Level),
                         T1.Article().GetLevelValue(Level) + T2.Article().GetLevelValue(Level))
            << int(Level);
    EXPECT_DOUBLE_EQ(Sum.Article().Increase(), 3.75);
    EXPECT_DOUBLE_EQ(Sum.Labour().Base(), 90 + 24);

    A2->SetQuantity(0);
    const TAbacusPrice Zero = A2->Total();
    for (TAbacusLevel Level : AbacusLevels)
        EXPECT_EQ(Zero.Article().GetLevelValue(Level), 0);
    const TInstantPtr<TTestFolder> Empty = NewFolder(u"E"_s);
    EXPECT_EQ(Empty->Price().Article().Gross(), 0);
}

// naAdd, naAddFirst and naInsert place the node among the siblings of the destination, while the
// two child modes place it inside the destination.
TEST_F(NodeTest, TransferPlacesTheNodeByAttachMode)
{
    struct TCase
    {
        TNodeAttachMode Mode;
        bool ToFirstOfB; // destination: B's first line, else folder B
        QStringList ExpectB;
    };
    const TCase Cases[] = {
        {naAdd, true, {u"Socket"_s, u"Cable"_s}},       {naAddFirst, true, {u"Cable"_s, u"Socket"_s}},
        {naAddChild, false, {u"Socket"_s, u"Cable"_s}}, {naAddChildFirst, false, {u"Cable"_s, u"Socket"_s}},
        {naInsert, true, {u"Cable"_s, u"Socket"_s}},
    };
    for (const TCase& Case : Cases) {
        // Each case needs an untouched tree. The destination is kept as a flag and resolved after
        // this call, because B and B1 are new objects each time.
        SetUp();
        A1->MoveTo(Case.ToFirstOfB ? static_cast<TAbacusNode*>(B1) : B, Case.Mode);
        QStringList InB;
        for (int I = 0; I < B->GetNodeCount(); ++I)
            InB << B->GetNodes(I)->GetText();
        EXPECT_EQ(InB, Case.ExpectB) << "mode " << Case.Mode;
        EXPECT_EQ(A->GetNodeCount(), 1);
    }
}

TEST_F(NodeTest, CopyLeavesTheOriginalAndMoveRecalculatesAtTheNewPlace)
{
    // Gives B neutral factors, so a line placed there has every level formed but at other values
    // than in A.
    for (TAbacusLevel Level : {lvList, lvNet, lvCost, lvGross})
        AddFactor(B, scArticle, Level, 1.0);
    Root->Price();
    TAbacusNode* Copy = A1->CopyTo(B, naAddChild);
    EXPECT_NE(Copy, A1);
    EXPECT_EQ(A->GetNodeCount(), 2);
    EXPECT_EQ(B->GetNodeCount(), 2);
    // In B: List = round2(10.005) = 10.01 (stored just above the half), Net = 10.01 + 1.25.
    EXPECT_DOUBLE_EQ(Copy->Price().Article().Gross(), 11.26);
    EXPECT_DOUBLE_EQ(A1->Price().Article().Gross(), 15.1);
    A1->MoveTo(B, naAddChild);
    EXPECT_DOUBLE_EQ(A1->Price().Article().Gross(), 11.26)
        << "a moved clean node takes its new folder's factors";
    // The root has no factors, so gross must drop to 0 instead of keeping the 11.26 calculated in
    // B.
    A1->MoveTo(Root.get(), naAddChild);
    EXPECT_EQ(A1->Price().Article().Gross(), 0) << "no factor in effect: no level left from before";
}

TEST_F(NodeTest, InvalidDestinationsAreRefusedBeforeAnythingChanges)
{
    TTestFolder* Inner = AddFolder(A, u"Inner"_s);
    struct TCase
    {
        const char* Name;
        TAbacusNode* Node;
        TAbacusNode* Destination;
        TNodeAttachMode Mode;
    };
    // The cases share one tree, which works only because a refused move leaves it as it was. "root
    // has no parent" fails because naInsert needs a parent to insert into; the subtree cases would
    // make a node its own ancestor.
    const TCase Cases[] = {
        {"no destination", A1, nullptr, naAddChild},
        {"root has no parent", A1, Root.get(), naInsert},
        {"into a line", A2, A1, naAddChild},
        {"into itself", A, A, naAddChild},
        {"into its own subtree", A, Inner, naAddChildFirst},
        {"beside its own child", A, A1, naAdd},
        {"before itself", A1, A1, naInsert},
    };
    for (const TCase& Case : Cases) {
        TAbacusNode* Parent = Case.Node->GetParent();
        const int Index = Case.Node->GetIndex();
        // Caught by hand in order to compare the message, which starts with the class name of the
        // node being moved.
        try {
            Case.Node->MoveTo(Case.Destination, Case.Mode);
            ADD_FAILURE() << Case.Name << ": no error";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(),
                      Case.Node->ClassName() + u": Unable to transfer node. Invalid destination"_s)
                << Case.Name;
        }
        EXPECT_EQ(Case.Node->GetParent(), Parent) << Case.Name;
        EXPECT_EQ(Case.Node->GetIndex(), Index) << Case.Name;
    }
    EXPECT_THROW(A1->CopyTo(A2, naAddChild), Exception);
    EXPECT_NO_THROW(A->CopyTo(Inner, naAddChild)) << "a copy may go into the original's subtree";
}

// The extra holder keeps the line alive when its folder is deleted. Its parent must then be null
// and not a pointer to the freed folder, since calculating a price looks upwards for factors.
TEST_F(NodeTest, ANodeHeldElsewhereOutlivesItsParent)
{
    EXPECT_EQ(A1->GetParent(), A);
    const TInstantPtr<TAbacusNode> Held(A1);
    Root->Delete(0);
    EXPECT_EQ(Held->GetParent(), nullptr) << "the freed folder let go of its children";
    EXPECT_NO_THROW(Held->Price());
}

// A2 is the last child, so there is no place below it. The failed call must leave the order alone,
// which the index check shows before the valid MoveUp.
TEST_F(NodeTest, MoveDownOnTheLastChildRaisesAndMovesNothing)
{
    EXPECT_THROW(A2->MoveDown(), EInstantError);
    EXPECT_EQ(A2->GetIndex(), 1);
    A2->MoveUp();
    EXPECT_EQ(A2->GetIndex(), 0);
    EXPECT_EQ(A1->GetPreviousSibling(), A2);
    EXPECT_EQ(A2->GetNextSibling(), A1);
    EXPECT_EQ(A1->GetNextSibling(), nullptr);
}

// Dissolving replaces a group by its children and multiplies their quantities by the group's, so
// the total stays the same: 2 * 1.5 = 3 and 2 * 0.125 = 0.25. It returns the first child moved, or
// null when nothing was done.
TEST_F(NodeTest, DissolvePutsScaledChildrenWhereTheGroupWas)
{
    TTestFolder* Group = AddFolder(A, u"G"_s);
    // The new folder was added last at index 2. Moved to 1 it sits between A1 and A2, so the test
    // can tell its old place from the end of the list.
    Group->MoveUp();
    Group->SetQuantity(2);
    AddLine(Group, Cable.get(), 1.5);
    AddLine(Group, Socket.get(), 0.125);
    TAbacusNode* First = Group->Dissolve();
    ASSERT_EQ(A->GetNodeCount(), 4);
    EXPECT_EQ(First, A->GetNodes(1));
    EXPECT_DOUBLE_EQ(A->GetNodes(1)->GetQuantity(), 3);
    EXPECT_DOUBLE_EQ(A->GetNodes(2)->GetQuantity(), 0.25);
    EXPECT_EQ(A->GetNodes(0), A1);
    EXPECT_EQ(A->GetNodes(3), A2);

    TTestFolder* Empty = AddFolder(A, u"Empty"_s);
    EXPECT_EQ(Empty->Dissolve(), nullptr);
    EXPECT_EQ(Empty->GetParent(), A) << "a group without children stays";
    const TInstantPtr<TTestFolder> Loose = NewFolder(u"Loose"_s);
    AddLine(Loose.get(), Cable.get(), 1);
    EXPECT_EQ(Loose->Dissolve(), nullptr) << "without a parent the children would be lost";
    EXPECT_EQ(Loose->GetNodeCount(), 1);
}

TEST_F(NodeTest, DisplayQuantityReadsTheUserLocale)
{
    // A default-constructed QLocale copies the current default, which is shared by the whole
    // process and is put back at the end.
    const QLocale Saved;
    struct TCase
    {
        QLocale::Language Language;
        QString Text;
        double Expected;
    };
    const TCase Cases[] = {
        {QLocale::Danish, u"1.234,5"_s, 1234.5},
        {QLocale::Danish, u"0,25"_s, 0.25},
        {QLocale::Danish, u""_s, 0},
        {QLocale::English, u"12.5"_s, 12.5},
        {QLocale::English, u"1,234.5"_s, 1234.5},
    };
    for (const TCase& Case : Cases) {
        QLocale::setDefault(QLocale(Case.Language));
        // Resets the quantity to a value no case expects, so a text that was ignored can't pass on
        // the result of the case before. The empty text must really write 0.
        A1->SetQuantity(7);
        A1->SetDisplayQuantity(Case.Text);
        EXPECT_DOUBLE_EQ(A1->GetQuantity(), Case.Expected) << Case.Text.toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::Danish));
    // Danish groups thousands with a point and uses a comma for decimals, so the text written here
    // is one that the first case reads back.
    A1->SetQuantity(1234.5);
    EXPECT_EQ(A1->GetDisplayQuantity(), u"1.234,5"_s);
    // A text that is no number is refused and the quantity stays.
    EXPECT_THROW(A1->SetDisplayQuantity(u"abc"_s), Exception);
    EXPECT_DOUBLE_EQ(A1->GetQuantity(), 1234.5);
    QLocale::setDefault(Saved);
}

// A path joins the texts from the outermost folder down to the node, and a node flagged as root is
// skipped. Location gives the path of the place the node is in, without the node itself.
TEST_F(NodeTest, PathsLeaveOutTheRoot)
{
    EXPECT_EQ(A1->GetPathText(), u"P/A/Cable"_s);
    Root->IsRoot = true;
    EXPECT_EQ(A1->GetPathText(), u"A/Cable"_s) << "the root (the project) is left out";
    EXPECT_EQ(A1->Location(), u"A"_s);
    EXPECT_EQ(A->Location(), u"P"_s) << "a node's own path text names the node itself";
    EXPECT_EQ(A1->GetRoot(), Root.get());
    EXPECT_EQ(A1->GetDisplayUnitName(), u"m"_s);
    EXPECT_DOUBLE_EQ(B1->GetLabourFactor(), 1.0);
    // The id is made on the first call and kept, so asking again returns the same text.
    const QString Id = A1->GetExternalIdEnsured();
    EXPECT_EQ(Id.size(), 38);
    EXPECT_EQ(A1->GetExternalIdEnsured(), Id);
}

// Labour is kept in minutes and shown as hours, minutes and seconds: 30 gives 00:30:00, and three
// pieces give 90 minutes or 01:30:00.
TEST_F(NodeTest, LabourTimesShowAsDurations)
{
    // Cable carries 30 labour minutes; A1 has quantity 3.
    EXPECT_EQ(A1->GetDisplayLabourTimeLevel0Text(), u"00:30:00"_s);
    EXPECT_EQ(A1->DisplayTotalLabourTimeLevel0Text(), u"01:30:00"_s);
    EXPECT_DOUBLE_EQ(A1->DisplayTotalLabourMinutesLevel2(), 90);
    EXPECT_EQ(A1->LabourTimeText(), u"00:30:00"_s);
    EXPECT_EQ(Cable->LabourTimeText(), u"00:30:00"_s);
    // Two parts are read as hours and minutes, so "1:30" is 90 minutes and not 90 seconds.
    Cable->SetLabourTimeText(u"1:30"_s);
    EXPECT_DOUBLE_EQ(Cable->LabourPrice(), 90);
}

// CreateSummary answers an unknown class with null, whereas GetSummary raises and names the class.
TEST_F(NodeTest, SummaryOfAnUnknownClassIsNotFound)
{
    EXPECT_EQ(A->CreateSummary(nullptr), nullptr);
    try {
        A->GetSummary(&TTestFolder::staticMetaObject);
        // Reached only if nothing was raised; without it a missing error would pass unnoticed.
        ADD_FAILURE();
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"SummaryNotFound TTestFolder"_s);
    }
    try {
        A->GetSummary(nullptr);
        ADD_FAILURE();
    } catch (const Exception& E) {
        // With a null class the name is empty, but the space before it stays in the message.
        EXPECT_EQ(E.Message(), u"SummaryNotFound "_s);
    }
}

} // namespace
