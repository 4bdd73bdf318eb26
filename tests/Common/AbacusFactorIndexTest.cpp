/*
 * Tests that a line's price uses the right factors after edits, moves and silent loads, while the
 * searches for them are remembered between calculations. Most tests change an input, calculate
 * through the root and compare the gross; expected values build on the edits before them, so the
 * order of steps counts. FactorSearches on the line tells whether the factors were looked up
 * again. One test compares searches inside a calculation with those outside, and the last one
 * compares AbacusCast with InstantCast.
 */
#include "Common/EngineModel.h"

#include "Common/AbacusSubjectNotifiers.h"
#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantStream.h"

#include <QBuffer>

#include <functional>

// A factor that belongs to one subject, as the catalogue's product factors do.
class TSubjectFactor : public TAbacusFactor
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusScope GetScope() const override { return scArticle; }
    // The object the factor applies to; the tests set a subject here, and the factor then counts
    // only for lines with that subject.
    TInstantObject* GetContext() const override { return Subject; }
    TInstantObject* Subject = nullptr;
};

namespace {

// Runs during static initialization, so the class is registered before a test creates, clones or
// reads one.
const bool Registered = [] {
    InstantRegisterClass<TSubjectFactor>();
    return true;
}();

// An edit, and the line's gross after it.
struct TGrossStep
{
    const char* Name;
    std::function<void()> Edit;
    double ExpectedGross;
};

// A root with article factors, two top folders, a leaf under the first and a line in the leaf;
// the root's gross factor of 1.25 makes the line's gross 12.5.
class FactorIndexTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Root = NewFolder(u"P"_s);
        // The other three factors are 1.0, so the price of 10 with quantity 1 becomes 10 × 1.25 =
        // 12.5.
        for (TAbacusLevel Level : {lvList, lvNet, lvCost, lvGross})
            AddFactor(Root.get(), scArticle, Level, Level == lvGross ? 1.25 : 1.0);
        First = AddFolder(Root.get(), u"A"_s);
        Second = AddFolder(Root.get(), u"B"_s);
        Leaf = AddFolder(First, u"A1"_s);
        Cable = NewSubject(u"Cable"_s, 10);
        Line = AddLine(Leaf, Cable.get(), 1);
    }

    // Read through the root, so that the line calculates inside the root's calculation.
    double Gross() { return Root->Price().Article().Gross(); }

    TInstantPtr<TTestFolder> Root;
    TTestFolder* First = nullptr;
    TTestFolder* Second = nullptr;
    TTestFolder* Leaf = nullptr;
    TInstantPtr<TTestSubject> Cable;
    TTestLine* Line = nullptr;
};

TEST_F(FactorIndexTest, FactorEditsBetweenCalculationsReachTheLines)
{
    ASSERT_DOUBLE_EQ(Gross(), 12.5);
    TTestFactor* Near = nullptr;
    // The subject costs 10. Root's factor 2 gives 20; a nearer 3 replaces it and gives 30, not 60.
    // At Cost the 3 no longer hides the 2, so both count: 10 × 3 × 2 = 60. As a labour factor it
    // leaves the article price alone, which is 20 again.
    const TGrossStep Steps[] = {
        {"a value up the chain", [&] { Root->FindFactor(scArticle, lvGross)->SetValue(2); }, 20},
        {"a nearer factor", [&] { Near = AddFactor(Leaf, scArticle, lvGross, 3); }, 30},
        {"the nearer factor moved to Cost", [&] { Near->SetLevel(lvCost); }, 60},
        {"the nearer factor moved to labour", [&] { Near->SetScope(scLabour); }, 20},
        {"the nearer factor back and removed",
         [&] {
             Near->SetScope(scArticle);
             Leaf->RemoveFactor(Near);
         },
         20},
    };
    for (const TGrossStep& Step : Steps) {
        Step.Edit();
        EXPECT_DOUBLE_EQ(Gross(), Step.ExpectedGross) << Step.Name;
        EXPECT_DOUBLE_EQ(Line->Price().Article().Gross(), Step.ExpectedGross) << Step.Name;
    }
}

TEST_F(FactorIndexTest, AMovedFolderTakesTheFactorsOfItsNewPlace)
{
    AddFactor(Second, scArticle, lvGross, 2);
    ASSERT_DOUBLE_EQ(Gross(), 12.5);
    // From here the factor 2 of Second is nearer than the root's 1.25, so 10 becomes 20; moving
    // back brings 12.5 again.
    Leaf->MoveTo(Second, naAddChild);
    EXPECT_DOUBLE_EQ(Gross(), 20);
    Leaf->MoveTo(First, naAddChild);
    EXPECT_DOUBLE_EQ(Gross(), 12.5);
}

// Loading writes into objects without notice; the next calculation must still see the result.
TEST_F(FactorIndexTest, FactorsAddedWithoutNoticeReachTheNextCalculation)
{
    ASSERT_DOUBLE_EQ(Gross(), 12.5);
    {
        TInstantChangesDisabler Quiet(Leaf);
        AddFactor(Leaf, scArticle, lvGross, 3);
    }
    // The silent add has not told the line, so it is marked here to make it calculate again; the
    // factor 3 then gives 30.
    Line->SetIsDirty(true);
    EXPECT_DOUBLE_EQ(Gross(), 30);
}

TEST_F(FactorIndexTest, TheSubjectDecidesWhetherItsOwnFactorApplies)
{
    TInstantPtr<TSubjectFactor> Own = InstantCreate<TSubjectFactor>();
    Own->SetLevel(lvGross);
    Own->SetValue(4);
    Own->Subject = Cable.get();
    Root->AddFactor(Own);
    AddFactor(Leaf, scArticle, lvGross, 3);
    EXPECT_DOUBLE_EQ(Gross(), 40) << "the subject's own factor before the folders' nearer one";
    const TInstantPtr<TTestSubject> Wire = NewSubject(u"Wire"_s, 10);
    // Wire is not the factor's subject, so the 4 drops out and Leaf's 3 gives 10 × 3 = 30.
    Line->SetSubject(Wire.get());
    EXPECT_DOUBLE_EQ(Gross(), 30);
    Line->SetSubject(Cable.get());
    EXPECT_DOUBLE_EQ(Gross(), 40);
}

// The index must answer as the walk up the chain does: same factor, same order of precedence.
TEST_F(FactorIndexTest, SearchesInACalculationAnswerAsTheWalkDoes)
{
    AddFactor(First, scArticle, lvGross, 2);
    AddFactor(First, scLabour, lvNet, 3);
    AddFactor(Leaf, scArticle, lvList, 1.1);
    // A second factor of the same scope and level on one folder: the first one added wins.
    TInstantPtr<TTestFactor> Shadowed = InstantCreate<TTestFactor>();
    Shadowed->SetScope(scArticle);
    Shadowed->SetLevel(lvList);
    Leaf->AddFactor(Shadowed);
    TInstantPtr<TSubjectFactor> Own = InstantCreate<TSubjectFactor>();
    Own->SetLevel(lvCost);
    Own->Subject = Cable.get();
    First->AddFactor(Own);
    const TInstantObject* const Contexts[] = {Leaf, First, Root.get(), Cable.get(), Line};
    for (TTestFolder* Start : {Leaf, First})
        for (const TInstantObject* Context : Contexts)
            for (TAbacusScope Scope : {scArticle, scLabour})
                for (TAbacusLevel Level : AbacusLevels) {
                    // Searched first while no calculation is open, so this is the answer of the
                    // walk; Calculating then opens one for the second search, until the end of the
                    // loop body.
                    const TAbacusFactor* Walked = Start->FindFactorFor(Context, Scope, true, Level);
                    TAbacusCalculationScope Calculating;
                    EXPECT_EQ(Start->FindFactorFor(Context, Scope, true, Level), Walked)
                        << Start->GetText().toStdString() << " for " << Context->ClassName().toStdString()
                        << " " << Scope << "/" << Level;
                }
}

TEST_F(FactorIndexTest, LinesKeepTheirFactorSetsAcrossDirtying)
{
    TInstantPtr<TAbacusFactorDetail> Bidrag = InstantCreate<TAbacusFactorDetail>();
    Bidrag->SetText(u"Bidrag"_s);
    Root->FindFactor(scArticle, lvGross)->AddDetail(Bidrag);
    ASSERT_DOUBLE_EQ(Gross(), 12.5) << "a prepared copy without Bidrag serves the calculation";
    // Counted after the first calculation, which has filled the sets; the steps must not raise it.
    const int Searches = Line->FactorSearches;
    struct TStep
    {
        const char* Name;
        std::function<void()> Edit;
    };
    const TStep Steps[] = {
        {"the quantity",
         [&] {
             Line->SetQuantity(2);
         }},
        {"the whole tree invalidated",
         [&] {
             Root->Invalidate(true);
         }},
        {"the subject's price",
         [&] {
             Cable->SetArticlePrice(20);
         }},
        {"the subject's change notified",
         [&] {
             NotifySubjectChange(Cable.get(), 0);
         }},
        {"a factor outside the tree",
         [&] {
             // The factor is in no folder, so its change must not make the line search again.
             InstantCreate<TTestFactor>()->SetValue(2);
         }},
    };
    for (const TStep& Step : Steps) {
        Step.Edit();
        Gross();
        EXPECT_FALSE(Line->GetIsDirty()) << Step.Name;
        EXPECT_EQ(Line->FactorSearches, Searches) << Step.Name;
    }
    // Price 20 and quantity 2 come from the steps above: 20 × 2 × 1.25 = 50.
    EXPECT_DOUBLE_EQ(Gross(), 20 * 2 * 1.25);
}

// Each kind of input of a line's factor search renews its sets before the next calculation.
TEST_F(FactorIndexTest, EveryInputOfTheSearchRenewsTheSets)
{
    // Takes no part until Leaf moves under Second; Own likewise waits for the line to get Wire as
    // its subject.
    AddFactor(Second, scArticle, lvGross, 4);
    const TInstantPtr<TTestSubject> Wire = NewSubject(u"Wire"_s, 10);
    TInstantPtr<TSubjectFactor> Own = InstantCreate<TSubjectFactor>();
    Own->SetLevel(lvGross);
    Own->SetValue(3);
    Own->Subject = Wire.get();
    Root->AddFactor(Own);
    ASSERT_DOUBLE_EQ(Gross(), 12.5);
    TAbacusFactor* RootGross = Root->FindFactor(scArticle, lvGross);
    TTestFactor* Near = nullptr;
    // With price 10, root's gross 2 gives 20, and its detail at 150 makes the factor 2.5, so 25.
    // Near gives 30 at Gross, 10 × 3 × 2.5 = 75 at Cost and 25 once it is labour or gone. Under
    // Second the 4 gives 40, directly under First the root's 2.5 gives 25, and Wire's own 3 gives
    // 30.
    const TGrossStep Steps[] = {
        {"a factor's value", [&] { RootGross->SetValue(2); }, 20},
        {"a factor's detail", [&] { RootGross->FindDetail(u"Avance"_s)->SetValue(150); }, 25},
        {"a factor added", [&] { Near = AddFactor(Leaf, scArticle, lvGross, 3); }, 30},
        {"a factor's level", [&] { Near->SetLevel(lvCost); }, 75},
        {"a factor's scope", [&] { Near->SetScope(scLabour); }, 25},
        {"a factor removed", [&] { Leaf->RemoveFactor(Near); }, 25},
        {"the place of the line's folder", [&] { Leaf->MoveTo(Second, naAddChild); }, 40},
        {"the line's place", [&] { Line->MoveTo(First, naAddChild); }, 25},
        {"the line's subject", [&] { Line->SetSubject(Wire.get()); }, 30},
        {"a factor read without notice",
         [&] {
             // The changed level is written from a clone and read back into Own, so the test never
             // calls SetLevel on Own itself. Own's 3 then counts at Cost beside the root's 2.5: 10
             // × 3 × 2.5 = 75.
             TInstantPtr<TAbacusFactor> Stored = InstantCast<TAbacusFactor>(Own->Clone());
             Stored->SetLevel(lvCost);
             QBuffer Buffer;
             Buffer.open(QIODevice::ReadWrite);
             TInstantBinaryWriter(&Buffer).WriteObject(Stored.get());
             Buffer.seek(0);
             TInstantBinaryReader(&Buffer).ReadObject(Own.get());
             Line->SetIsDirty(true);
         },
         75},
    };
    for (const TGrossStep& Step : Steps) {
        // Taken before each edit, because removing Near leaves the gross at 25 and only a higher
        // count shows that the sets were renewed.
        const int Searches = Line->FactorSearches;
        Step.Edit();
        EXPECT_DOUBLE_EQ(Gross(), Step.ExpectedGross) << Step.Name;
        EXPECT_GT(Line->FactorSearches, Searches) << Step.Name;
    }
}

TEST(AbacusClassTest, AnswersStayRightWhenMoreClassesAlternateThanAreRemembered)
{
    const TInstantPtr<TTestFolder> Folder = InstantCreate<TTestFolder>();
    const TInstantPtr<TTestLine> Line = InstantCreate<TTestLine>();
    const TInstantPtr<TTestSubject> Subject = InstantCreate<TTestSubject>();
    const TInstantPtr<TTestFactor> Factor = InstantCreate<TTestFactor>();
    const TInstantPtr<TSubjectFactor> Own = InstantCreate<TSubjectFactor>();
    const TInstantPtr<TAbacusFactorDetail> Detail = InstantCreate<TAbacusFactorDetail>();
    TInstantObject* const Objects[] = {Folder.get(), Line.get(), Subject.get(),
                                       Factor.get(), Own.get(),  Detail.get()};
    // Later rounds ask again about classes whose answers may have been displaced by the others in
    // between.
    for (int Round = 0; Round < 3; ++Round)
        for (TInstantObject* Object : Objects) {
            EXPECT_EQ(AbacusCast<TAbacusNode>(Object), InstantCast<TAbacusNode>(Object))
                << Object->metaObject()->className();
            EXPECT_EQ(AbacusCast<TAbacusFactor>(Object), InstantCast<TAbacusFactor>(Object))
                << Object->metaObject()->className();
        }
    EXPECT_FALSE(AbacusIsA<TAbacusNode>(nullptr));
}

} // namespace

#include "AbacusFactorIndexTest.moc"
