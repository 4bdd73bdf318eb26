/*
 * Exercises price factors alone and in sets. A factor turns percentage details into one
 * multiplier, can be set back from a wanted multiplier, and is applied to a price either directly
 * or through a TAbacusFactors set that goes through the levels from list to gross. The sets are
 * given plain pointers, so each test keeps the owning holders in scope while the set is used.
 * Rounding is a shared setting that affects every price read, which is why the test that changes
 * it also puts it back.
 */
#include "Common/EngineModel.h"

#include "Common/AbacusFactors.h"
#include "Common/AbacusPath.h"

#include <array>
#include <vector>

namespace {

// Factors made here belong to no folder unless a test adds them to one, so what they return comes
// from their own level and details alone.
class FactorTest : public EngineTest
{
protected:
    // Builds a loose factor. The numbers are percentages, not multipliers: 10 means a rate of 1.1.
    // Details are added in list order, and tests that read Detail(0) or Detail(1) depend on that.
    static TInstantPtr<TTestFactor> NewFactor(TAbacusLevel Level,
                                              std::initializer_list<std::pair<QString, double>> Details)
    {
        TInstantPtr<TTestFactor> Factor = InstantCreate<TTestFactor>();
        Factor->SetLevel(Level);
        for (const auto& [Text, Value] : Details) {
            TInstantPtr<TAbacusFactorDetail> Detail = InstantCreate<TAbacusFactorDetail>();
            Detail->SetText(Text);
            Detail->SetValue(Value);
            Factor->AddDetail(Detail);
        }
        return Factor;
    }
};

// Each percentage p counts as the rate 1 + p / 100 and the rates are multiplied: 1.1 * 1.05 =
// 1.155. DetailTotal adds the percentages instead, 10 + 5 = 15, so the two can't be derived from
// each other.
TEST_F(FactorTest, ValueIsTheProductOfTheDetailRates)
{
    const TInstantPtr<TTestFactor> Gross = NewFactor(lvGross, {{u"Avance"_s, 10}, {u"faste"_s, 5}});
    EXPECT_DOUBLE_EQ(Gross->Value(), 1.155);
    EXPECT_DOUBLE_EQ(Gross->DetailTotal(), 15);
    Gross->FindDetail(u"faste"_s)->SetValue(20);
    EXPECT_DOUBLE_EQ(Gross->Value(), 1.1 * 1.2) << "editing a detail recomputes the value";
    Gross->RemoveDetail(Gross->FindDetail(u"Avance"_s));
    EXPECT_DOUBLE_EQ(Gross->Value(), 1.2);
    // With "Avance" gone, "faste" has moved to index 0, so this removes the last detail and leaves
    // the empty product.
    Gross->RemoveDetail(Gross->Detail(0));
    EXPECT_DOUBLE_EQ(Gross->Value(), 1.0) << "no details: 1";
}

// On the cost and gross levels SetValue doesn't store the number. It solves for the one detail
// that belongs to the level, creating it when missing, so that the product over all details comes
// to the wanted value.
TEST_F(FactorTest, SettingTheValueResolvesTheLevelsOwnDetail)
{
    struct TCase
    {
        const char* Name;
        TAbacusLevel Level;
        std::initializer_list<std::pair<QString, double>> Details;
        double NewValue;
        QString OwnDetail;
        double OwnPercent;
        double ExpectValue;
    };
    // The first case creates the detail with (1.25 - 1) * 100 = 25. In the second, the other rate
    // is 1.2, so the own rate must be 1.5 / 1.2 = 1.25, which is 25 percent. In the third, the own
    // rate starts at 0 and so does the whole product; the product of the others can't be had by
    // dividing the own rate out, yet 1.2 must still resolve to 0 percent.
    const TCase Cases[] = {
        {"cost without details", lvCost, {}, 1.25, u"Omkostninger"_s, 25, 1.25},
        {"gross beside another detail",
         lvGross,
         {{u"Avance"_s, 10}, {u"Andet"_s, 20}},
         1.5,
         u"Avance"_s,
         (1.5 / 1.2 - 1) * 100,
         1.5},
        {"gross own detail at -100 %",
         lvGross,
         {{u"Avance"_s, -100}, {u"Andet"_s, 20}},
         1.2,
         u"Avance"_s,
         0,
         1.2},
    };
    for (const TCase& Case : Cases) {
        const TInstantPtr<TTestFactor> Factor = NewFactor(Case.Level, Case.Details);
        Factor->SetValue(Case.NewValue);
        // An assertion that ends the test, because the next line dereferences the detail.
        ASSERT_NE(Factor->FindDetail(Case.OwnDetail), nullptr) << Case.Name;
        EXPECT_NEAR(Factor->FindDetail(Case.OwnDetail)->Value(), Case.OwnPercent, 1e-9) << Case.Name;
        EXPECT_NEAR(Factor->Value(), Case.ExpectValue, 1e-12) << Case.Name;
    }
    const TInstantPtr<TTestFactor> Gross = NewFactor(lvGross, {{u"Avance"_s, 10}, {u"Andet"_s, 20}});
    Gross->SetValue(1.5);
    EXPECT_DOUBLE_EQ(Gross->FindDetail(u"Andet"_s)->Value(), 20)
        << "the other details keep their percentages";

    // List and net have no detail of their own, so the value is kept directly and no detail
    // appears.
    for (TAbacusLevel Level : {lvList, lvNet}) {
        const TInstantPtr<TTestFactor> Plain = NewFactor(Level, {});
        Plain->SetValue(0.85);
        EXPECT_DOUBLE_EQ(Plain->Value(), 0.85);
        EXPECT_EQ(Plain->DetailCount(), 0);
    }
    const TInstantPtr<TTestFactor> Base = NewFactor(lvBase, {});
    Base->SetValue(2);
    EXPECT_EQ(Base->Value(), 0) << "a base factor ignores its value";
}

// A factor whose level text matches no level has an empty Level(). It then ignores new values and
// leaves a price untouched instead of falling back to some level.
TEST_F(FactorTest, LevelTextThatNamesNoLevelIsNeverApplied)
{
    const TInstantPtr<TTestFactor> Factor = NewFactor(lvList, {});
    Factor->SetValue(2);
    EXPECT_EQ(Factor->LevelText(), u"List"_s);
    // Writing through the attribute gets a text past the typed SetLevel, which takes only level
    // constants.
    Factor->AttributeByName(u"Level"_s).SetAsVariant(u"Lisst"_s);
    EXPECT_FALSE(Factor->Level().has_value());
    Factor->SetValue(3);
    EXPECT_EQ(Factor->Value(), 2);
    TAbacusPrice Price;
    Price.Article().SetBase(10);
    Factor->ApplyTo(&Price);
    // At its kept value of 2 a working list factor would have made 20 from the base of 10.
    EXPECT_EQ(Price.Article().List(), 0);
}

// Order plays no part, but a different percentage under the same text does, and a null factor is
// unequal even though two factors without details are equal.
TEST_F(FactorTest, DetailsEqualMatchesByText)
{
    const TInstantPtr<TTestFactor> A = NewFactor(lvGross, {{u"Avance"_s, 10}, {u"faste"_s, 5}});
    const TInstantPtr<TTestFactor> B = NewFactor(lvGross, {{u"faste"_s, 5}, {u"Avance"_s, 10}});
    const TInstantPtr<TTestFactor> C = NewFactor(lvGross, {{u"Avance"_s, 10}, {u"faste"_s, 6}});
    EXPECT_TRUE(A->DetailsEqual(B.get()));
    EXPECT_FALSE(A->DetailsEqual(C.get()));
    EXPECT_FALSE(A->DetailsEqual(nullptr));
    // Both temporaries live until the end of the full expression, so the pointer from get() is
    // valid during the call.
    EXPECT_TRUE(NewFactor(lvCost, {})->DetailsEqual(NewFactor(lvCost, {}).get()));
    // The value follows the copied details at once: 1.1 * 1.06 replaces 1.1 * 1.05.
    A->AssignDetails(C.get());
    EXPECT_TRUE(A->DetailsEqual(C.get()));
    EXPECT_DOUBLE_EQ(A->Value(), 1.1 * 1.06);
}

// The index matters only when the text is missing. "c" goes in at 1 and pushes "b" to 2; 7 lies
// past the three details then present, so "d" lands at the end.
TEST_F(FactorTest, EnsureDetailInsertsOrAppends)
{
    const TInstantPtr<TTestFactor> Factor = NewFactor(lvGross, {{u"a"_s, 1}, {u"b"_s, 2}});
    EXPECT_EQ(Factor->EnsureDetail(u"b"_s, 0), Factor->Detail(1)) << "found, not moved";
    Factor->EnsureDetail(u"c"_s, 1);
    Factor->EnsureDetail(u"d"_s, 7);
    QStringList Texts;
    for (int I = 0; I < Factor->DetailCount(); ++I)
        Texts << Factor->Detail(I)->Text();
    EXPECT_EQ(Texts, (QStringList{u"a"_s, u"c"_s, u"b"_s, u"d"_s}));
}

// Without a folder the captions fall back to fixed texts. With one, Caption is built from the
// folder's class name and id, the context caption from its text.
TEST_F(FactorTest, CaptionsNameTheContext)
{
    const TInstantPtr<TTestFactor> Loose = NewFactor(lvNet, {});
    EXPECT_EQ(Loose->Caption(), u"(Unknown)"_s);
    EXPECT_EQ(Loose->GetContextCaption(), u"Ugyldig faktor (TTestFactor)"_s);
    const TInstantPtr<TTestFolder> Folder = NewFolder(u"Tavle"_s);
    Folder->SetId(u"7"_s);
    TTestFactor* OnFolder = AddFactor(Folder.get(), scArticle, lvNet, 0.9);
    EXPECT_EQ(OnFolder->Caption(), u"TTestFolder: 7"_s);
    EXPECT_EQ(OnFolder->GetContextCaption(), u"Tavle"_s);
    EXPECT_EQ(OnFolder->FolderCaption(), u"Tavle"_s);
    EXPECT_EQ(OnFolder->GetFactorTypeName(), u"Net"_s);
    // The test has only a plain pointer to this factor, so it isn't read after the removal.
    OnFolder->RemoveFromFolder();
    EXPECT_EQ(Folder->FactorCount(), 0);
}

// The copy gets the value 2 * 1.155 = 2.31 through SetValue. "faste" therefore keeps its 5 percent
// and "Avance" absorbs the whole change: 2.31 / 1.05 = 2.2, or 120 percent.
TEST_F(FactorTest, CloneMultipliedResolvesThroughTheSetter)
{
    const TInstantPtr<TTestFactor> Gross = NewFactor(lvGross, {{u"Avance"_s, 10}, {u"faste"_s, 5}});
    const TInstantPtr<TAbacusFactor> Copy = Gross->CloneMultiplied(2);
    EXPECT_NE(Copy.get(), Gross.get());
    EXPECT_DOUBLE_EQ(Copy->Value(), 2.31);
    EXPECT_DOUBLE_EQ(Copy->FindDetail(u"faste"_s)->Value(), 5);
    EXPECT_DOUBLE_EQ(Gross->Value(), 1.155);
}

// Each level is formed from the one before it as read. List is 1.5 * 10.01, rounded to 15.02; net
// is 0.5 * 15.02 + 1 = 8.51, with the increase added after the factor. No cost factor is set, so
// cost stays 0 and gross is 1.5 * 0.
TEST_F(FactorTest, SetAppliesInLevelOrder)
{
    TAbacusFactors Set;
    const TInstantPtr<TTestFactor> List = NewFactor(lvList, {});
    const TInstantPtr<TTestFactor> Net = NewFactor(lvNet, {});
    const TInstantPtr<TTestFactor> Gross = NewFactor(lvGross, {{u"Avance"_s, 50}});
    List->SetValue(1.5);
    Net->SetValue(0.5);
    Set.SetListFactor(List.get());
    Set.SetFactor(lvNet, Net.get());
    Set.SetFactor(lvGross, Gross.get());
    // SetFactor ignores the list level, so this call must not replace the list factor set above.
    Set.SetFactor(lvList, Net.get());
    EXPECT_EQ(Set.ListFactor(), List.get()) << "the list factor is set directly only";
    EXPECT_EQ(Set.GetFactor(lvBase), nullptr);
    TAbacusPrice Price;
    Price.Article().SetBase(10.01);
    Price.Article().SetIncrease(1);
    Set.ApplyTo(Price);
    EXPECT_DOUBLE_EQ(Price.Article().List(), 15.02) << "round2(15.015)";
    EXPECT_DOUBLE_EQ(Price.Article().Net(), 8.51);
    EXPECT_EQ(Price.Article().Cost(), 0);
    EXPECT_EQ(Price.Article().Gross(), 0) << "from a cost of 0";
    EXPECT_EQ(Price.Labour().List(), 0) << "article factors leave labour alone";
}

// Two sets of one scope each, applied level by level side by side, give the price each gives
// applied alone after the other, to the bit.
TEST_F(FactorTest, SetsSideBySideApplyAsEachAlone)
{
    // Appends four factors to Held and puts them in the set. Held.size() - 4 is the first of the
    // four just added, so the second call starts at 4 and not at the first set's factors. The list
    // factor goes through SetListFactor because SetFactor doesn't take that level.
    const auto NewSet = [](TAbacusFactors& Set, TAbacusScope Scope, const std::array<double, 4>& Values,
                           std::vector<TInstantPtr<TTestFactor>>& Held) {
        const TAbacusLevel Levels[] = {lvList, lvNet, lvCost, lvGross};
        for (int L = 0; L < 4; ++L) {
            Held.push_back(InstantCreate<TTestFactor>());
            Held.back()->SetLevel(Levels[L]);
            Held.back()->SetScope(Scope);
            // The level has to be set before the value, since SetValue decides by level how the
            // value is stored.
            Held.back()->SetValue(Values[std::size_t(L)]);
        }
        Set.SetListFactor(Held[Held.size() - 4].get());
        for (int L = 1; L < 4; ++L)
            Set.SetFactor(Levels[L], Held[Held.size() - 4 + std::size_t(L)].get());
    };
    // The setting is shared, so the old state is kept and put back once both prices are
    // calculated.
    const bool Rounding = AbacusSettings().Rounding();
    AbacusSettings().SetRounding(true);
    std::vector<TInstantPtr<TTestFactor>> Held;
    TAbacusFactors Article, Labour;
    NewSet(Article, scArticle, {1.05, 0.72, 1.08, 1.35}, Held);
    NewSet(Labour, scLabour, {1.0, 1.0, 1.12, 1.4}, Held);
    TAbacusPrice Alone, Together;
    // Both prices must start from the same numbers, or the comparison below says nothing about the
    // order of application.
    for (TAbacusPrice* Price : {&Alone, &Together}) {
        Price->Article().SetBase(12.345);
        Price->Article().SetIncrease(0.75);
        Price->Labour().SetBase(6.5);
    }
    Alone.ApplyFactors(&Article);
    Alone.ApplyFactors(&Labour);
    TAbacusFactors::ApplySideBySide(Together, Article, Labour);
    AbacusSettings().SetRounding(Rounding);
    for (TAbacusScope Scope : {scArticle, scLabour})
        for (TAbacusLevel Level : AbacusLevels)
            EXPECT_EQ(Together.GetValues(Scope)->GetLevelValue(Level),
                      Alone.GetValues(Scope)->GetLevelValue(Level))
                << "scope " << Scope << ", level " << Level;
    // Without this the comparison would also pass if neither way had applied anything.
    EXPECT_NE(Together.Labour().Gross(), 0) << "both sets applied";
}

// While prepared, the set hands out a copy of the gross factor without its "Bidrag" detail: 1.1 *
// 2 = 2.2 becomes 1.1. A depth count makes the first begin do the swap and the matching last end
// undo it; the original factor is never edited.
TEST_F(FactorTest, PreparationSwapsCopiesOnlyAtTheOutermostLevel)
{
    TAbacusFactors Set;
    const TInstantPtr<TTestFactor> Gross = NewFactor(lvGross, {{u"Avance"_s, 10}, {u"Bidrag"_s, 100}});
    Set.SetGrossFactor(Gross.get());
    // The depth must stay at 0 and not go to -1, or the next begin would not count as the
    // outermost one.
    Set.EndPrepare();
    EXPECT_EQ(Set.PrepareDepth(), 0) << "an end without a begin does nothing";
    ASSERT_TRUE(Set.NeedsPreparation());
    Set.BeginPrepare();
    TAbacusFactor* Prepared = Set.GrossFactor();
    EXPECT_NE(Prepared, Gross.get());
    EXPECT_DOUBLE_EQ(Prepared->Value(), 1.1) << "the copy dropped its Bidrag detail";
    EXPECT_DOUBLE_EQ(Gross->Value(), 2.2);
    Set.BeginPrepare();
    EXPECT_EQ(Set.GrossFactor(), Prepared) << "nested: no second copy";
    Set.EndPrepare();
    EXPECT_EQ(Set.GrossFactor(), Prepared);
    Set.EndPrepare();
    EXPECT_EQ(Set.GrossFactor(), Gross.get());
}

// Prepend adds in front, so a path is built from the innermost node outwards and Last stays the
// node that was added first. An empty path has an empty text and a null Last.
TEST_F(FactorTest, PathTexts)
{
    TAbacusPath Path;
    EXPECT_EQ(Path.Text(), u""_s);
    EXPECT_EQ(Path.Last(), nullptr);
    const TInstantPtr<TTestFolder> One = NewFolder(u"Tavle"_s);
    Path.Prepend(One.get());
    EXPECT_EQ(Path.Text(), u"Tavle"_s);
    const TInstantPtr<TTestFolder> Two = NewFolder(u"Hus"_s);
    Path.Prepend(Two.get());
    EXPECT_EQ(Path.Text(), u"Hus/Tavle"_s);
    EXPECT_EQ(Path.Last(), One.get());
}

} // namespace
