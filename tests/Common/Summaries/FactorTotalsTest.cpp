/*
 * Checks the rows that split a folder's price, level by level, into the details of its factors,
 * and the summaries that gather factors over a folder and its sub-folders. The fixture builds one
 * folder with known prices, and the tests read rows from it or edit through them. An edit goes
 * through the row into the folder's factors, and the price is then read from the folder again to
 * prove it arrived. Rows are looked up by text and level together, as a text such as "Sum" recurs
 * at several levels.
 */
#include "Common/Model/ProjectTestSupport.h"
#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Summaries/FactorSummary.h"
#include "Common/Summaries/FactorTotalItems.h"
#include "Common/Summaries/SummaryClasses.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace {

// A plain copy of the compared fields of a row, so that a whole table can be written as a literal
// and matched at once.
struct TRow
{
    QString Text;
    TAbacusLevel Level;
    double ArticleAmount;
    double ArticleFactor;
    double LabourAmount;
    double LabourFactor;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of TRow. Without it a
// mismatch would print raw bytes.
void PrintTo(const TRow& Row, std::ostream* Out)
{
    *Out << Row.Text.toStdString() << " @" << int(Row.Level) << ": " << Row.ArticleAmount << " ("
         << Row.ArticleFactor << "), " << Row.LabourAmount << " (" << Row.LabourFactor << ")";
}

bool operator==(const TRow& A, const TRow& B)
{
    // The tolerance is for factors such as 0.10665. It is too narrow to hide unrounded amounts:
    // 21.3333 does not match 21.33, so the rows must hold amounts of two decimals.
    auto Near = [](double X, double Y) {
        return std::abs(X - Y) < 5e-5;
    };
    return A.Text == B.Text && A.Level == B.Level && Near(A.ArticleAmount, B.ArticleAmount) &&
           Near(A.ArticleFactor, B.ArticleFactor) && Near(A.LabourAmount, B.LabourAmount) &&
           Near(A.LabourFactor, B.LabourFactor);
}

std::vector<TRow> Rows(const TFactorTotalItems& Items)
{
    std::vector<TRow> Result;
    for (int I = 0; I < Items.Count(); ++I) {
        const TFactorTotalItem* Item = Items.Item(I);
        Result.push_back({Item->Text(), Item->Level(), Item->ArticleAmount(), Item->ArticleFactor(),
                          Item->LabourAmount(), Item->LabourFactor()});
    }
    return Result;
}

// Gives the first row with this exact text and level, or null if there is none. Most callers use
// the result unchecked, so a missing row ends the test run instead of failing one check.
TFactorTotalItem* RowOf(const TFactorTotalItems& Items, const QString& Text, TAbacusLevel Level)
{
    for (int I = 0; I < Items.Count(); ++I)
        if (Items.Item(I)->Text() == Text && Items.Item(I)->Level() == Level)
            return Items.Item(I);
    return nullptr;
}

// A factor of the folder with details (text, percent).
TFolderFactor* AddDetailedFactor(TFolder* Folder, TAbacusScope Scope, TAbacusLevel Level,
                                 std::initializer_list<std::pair<QString, double>> Details)
{
    // The local pointer holds the factor only until the return. After that the caller's plain
    // pointer relies on the folder keeping the factor.
    TInstantPtr<TFolderFactor> Factor = InstantCreate<TFolderFactor>();
    Factor->SetScope(Scope);
    Factor->SetLevel(Level);
    // Values are percentages that multiply up: 10 and 20 give 1.1 x 1.2 = 1.32, not 1.30.
    for (const auto& [Text, Value] : Details)
        Factor->EnsureDetail(Text)->SetValue(Value);
    Folder->AddFactor(Factor);
    return Factor.get();
}

// Folder "A" of a project: two of a material at 100 and two labour items of 30 minutes at 480 an
// hour (article list 200, labour list 480). Article Cost: "Omkostninger" 10 % and "Risiko" 20 %
// (1.32); article Gross: "Avance" 25 %; labour Cost: "Omkostninger" 10 %.
class FactorTotalsTest : public ProjectFolderTest
{
protected:
    void SetUp() override
    {
        // The base comes first, as it provides the FFolder that the lines and factors below are
        // added to.
        ProjectFolderTest::SetUp();
        RegisterSummaryClasses();
        Material = NewMaterial(u"M1"_s, 100);
        // No article price, only time: 30 minutes at 480 an hour is 240, and the two on the line
        // make 480.
        Labour = NewMaterial(u"L1"_s, 0, 30);
        AddLine(FFolder, Material.get(), 2);
        AddLine(FFolder, Labour.get(), 2);
        AddDetailedFactor(FFolder, scArticle, lvCost, {{u"Omkostninger"_s, 10}, {u"Risiko"_s, 20}});
        AddDetailedFactor(FFolder, scArticle, lvGross, {{u"Avance"_s, 25}});
        AddDetailedFactor(FFolder, scLabour, lvCost, {{u"Omkostninger"_s, 10}});
    }

    TInstantPtr<TTestMaterial> Material;
    TInstantPtr<TTestMaterial> Labour;
};

} // namespace

TEST_F(FactorTotalsTest, TheRowsOfAFolderWorkedByHand)
{
    // The table below is worked out from these two costs, 200 x 1.32 and 480 x 1.1. If they are
    // off, the test stops here rather than with a long list of differing rows.
    ASSERT_EQ(FFolder->Price().Article().Cost(), 264);
    ASSERT_EQ(FFolder->Price().Labour().Cost(), 528);
    TFactorTotalItems Items(FFolder);
    // Cost: the article change 64 split 10/30 and 20/30; the labour change 48 all to
    // "Omkostninger", which both factors share at that level.
    EXPECT_THAT(Rows(Items), ::testing::ElementsAreArray(std::vector<TRow>{
                                 {u"Liste"_s, lvList, 200, 1, 480, 1},
                                 {u"Rabat"_s, lvNet, 0, 0, 0, 0},
                                 {u"Afgift"_s, lvNet, 0, 0, 0, 0},
                                 {u"Sum"_s, lvNet, 0, 0, 0, 0},
                                 {u"Netto"_s, lvNet, 200, 1, 480, 1},
                                 {u"Omkostninger"_s, lvCost, 21.33, 0.10665, 48, 0.1},
                                 {u"Risiko"_s, lvCost, 42.67, 0.21335, 0, 0},
                                 // The user's default factors' details follow, without amounts.
                                 {u"Fastpristillæg"_s, lvCost, 0, 0, 0, 0},
                                 {u"Befæstigelse"_s, lvCost, 0, 0, 0, 0},
                                 {u"Svind"_s, lvCost, 0, 0, 0, 0},
                                 {u"Mat.omkostninger, variable"_s, lvCost, 0, 0, 0, 0},
                                 {u"Sociale ydelser"_s, lvCost, 0, 0, 0, 0},
                                 {u"Arb.omkostninger, variable"_s, lvCost, 0, 0, 0, 0},
                                 {u"Sum"_s, lvCost, 64, 0.32, 48, 0.1},
                                 {u"Kost"_s, lvCost, 264, 1.32, 528, 1.1},
                                 {u"Avance"_s, lvGross, 66, 0.25, 0, 0},
                                 {u"Mat.omkostninger, faste"_s, lvGross, 0, 0, 0, 0},
                                 {u"Arb.omkostninger, faste"_s, lvGross, 0, 0, 0, 0},
                                 {u"Sum"_s, lvGross, 66, 0.25, 0, 0},
                                 {u"Brutto"_s, lvGross, 330, 1.25, 528, 1},
                             }));
    // The rate is the percentage as entered, while the factor in the table is the share of the
    // level below: 42.67 / 200 = 0.21335 for a rate of 20.
    EXPECT_EQ(RowOf(Items, u"Risiko"_s, lvCost)->ArticleRate(), 20);
    EXPECT_EQ(RowOf(Items, u"Omkostninger"_s, lvCost)->LabourRate(), 10);
    EXPECT_TRUE(RowOf(Items, u"Risiko"_s, lvCost)->IsArticleOverridden()) << "the folder's own factor";
}

TEST_F(FactorTotalsTest, TheSummaryKeysDetailsByTextAndLevelAndSkipsZeroSums)
{
    TFolder* Sub = AddFolder(FFolder, u"B"_s);
    // The sub-folder has no Cost factor of its own and takes the parent's 1.32, so a unit of 100
    // costs 132.
    Sub->SetQuantity(3);
    AddLine(Sub, Material.get(), 1);
    // Its own gross factor names "risiko" as well, at another level; a net factor of 0 %.
    AddDetailedFactor(Sub, scArticle, lvGross, {{u"risiko"_s, 10}});
    // A detail of 0 % leaves the price as it is. It must still get an entry, only without an
    // amount.
    AddDetailedFactor(Sub, scArticle, lvNet, {{u"Nul"_s, 0}});

    TInstantPtr<TFactorTotalSummary> Summary = TAbacusSummary::Create<TFactorTotalSummary>(FFolder);
    // The lookup ignores case but not the level, so the two spellings of the text meet while Cost
    // and Gross stay apart.
    TFactorTotalSummaryEntry* Cost = Summary->FindFactorEntry(u"RISIKO"_s, lvCost);
    TFactorTotalSummaryEntry* Gross = Summary->FindFactorEntry(u"Risiko"_s, lvGross);
    ASSERT_TRUE(Cost && Gross);
    EXPECT_NE(Cost, Gross);
    // The sub-folder's line counts three times: article list 500, cost 660, change 160.
    EXPECT_NEAR(Cost->ArticleAmount(), 160 * 20.0 / 30, 0.005);
    // Its own gross factor of 1.1 on three lines at cost 132 each: 3 x 13.2, all to "risiko".
    EXPECT_NEAR(Gross->ArticleAmount(), 39.6, 0.005);
    ASSERT_NE(Summary->FindFactorEntry(u"Nul"_s, lvNet), nullptr) << "a row exists";
    EXPECT_EQ(Summary->FindFactorEntry(u"Nul"_s, lvNet)->ArticleAmount(), 0) << "no amount";

    // The discount and levy entries come before those of the factor details. Entry gives the base
    // type, hence the casts.
    EXPECT_EQ(static_cast<TFactorTotalSummaryEntry*>(Summary->Entry(0))->Text(), u"Rabat"_s);
    EXPECT_EQ(static_cast<TFactorTotalSummaryEntry*>(Summary->Entry(1))->Text(), u"Afgift"_s);
}

TEST_F(FactorTotalsTest, AFolderWithoutFactorsHasTheDiscountAndLevyRows)
{
    TFolder* Plain = AddFolder(FProject.get(), u"C"_s);
    // The last argument is the levy of 4 that the "Afgift" row must show.
    AddLine(Plain, NewMaterial(u"T1"_s, 80, 0, 4).get(), 1);
    TFactorTotalItems Items(Plain);
    const double List = Plain->Price().Article().List();
    const double Net = Plain->Price().Article().Net();
    EXPECT_EQ(Items.Item(0)->Text(), u"Liste"_s);
    ASSERT_EQ(RowOf(Items, u"Afgift"_s, lvNet)->ArticleAmount(), 4);
    // The step from List to Net holds both levy and discount, so the discount row is what remains
    // once the levy is taken out.
    EXPECT_DOUBLE_EQ(RowOf(Items, u"Rabat"_s, lvNet)->ArticleAmount(), Net - List - 4);
    EXPECT_EQ(RowOf(Items, u"Netto"_s, lvNet)->ArticleAmount(), Net);
}

TEST_F(FactorTotalsTest, EditabilityByKindAndLevel)
{
    TFactorTotalItems Items(FFolder);
    // The Net total cannot be edited, while the Cost total takes an amount but no rate, since a
    // rate belongs to a single detail.
    EXPECT_FALSE(RowOf(Items, u"Netto"_s, lvNet)->CanEditField(TFactorTotalItem::fiArticleAmount));
    EXPECT_TRUE(RowOf(Items, u"Kost"_s, lvCost)->CanEditField(TFactorTotalItem::fiArticleAmount));
    EXPECT_FALSE(RowOf(Items, u"Kost"_s, lvCost)->CanEditField(TFactorTotalItem::fiArticleRate));
    EXPECT_TRUE(RowOf(Items, u"Risiko"_s, lvCost)->CanEditField(TFactorTotalItem::fiArticleRate));
    EXPECT_FALSE(RowOf(Items, u"Sum"_s, lvCost)->CanEditField(TFactorTotalItem::fiText));
    EXPECT_FALSE(RowOf(Items, u"Risiko"_s, lvCost)->CanEditField(TFactorTotalItem::fiIsContribution))
        << "contributions only on the project";
    EXPECT_TRUE(RowOf(Items, u"Risiko"_s, lvCost)->CanRemove());
    EXPECT_FALSE(RowOf(Items, u"Kost"_s, lvCost)->CanRemove());
    EXPECT_FALSE(RowOf(Items, u"Rabat"_s, lvNet)->CanRemove());

    // The project's rows include the "Risiko" of the folder below it, and only there can the
    // contribution mark be set.
    TFactorTotalItems OfProject(FProject.get());
    EXPECT_TRUE(RowOf(OfProject, u"Risiko"_s, lvCost)->CanEditField(TFactorTotalItem::fiIsContribution));
}

TEST_F(FactorTotalsTest, ARateEditMakesAnOwnDetailInTheSubFolder)
{
    TFolder* Sub = AddFolder(FFolder, u"B"_s);
    AddLine(Sub, Material.get(), 1);
    // Taken before the edit, to show afterwards that the parent's factor was copied and not
    // changed.
    TAbacusFactor* Inherited = FFolder->FindFactorFor(FFolder, scArticle, false, lvCost);
    {
        TFactorTotalItems Items(Sub);
        TFactorTotalItem* Risk = RowOf(Items, u"Risiko"_s, lvCost);
        // The row shows the parent's detail, which does not count as the sub-folder's own until
        // its rate is set.
        EXPECT_FALSE(Risk->IsArticleOverridden());
        Risk->SetArticleRate(30);
        EXPECT_TRUE(Risk->IsArticleOverridden());
    }
    TAbacusFactor* Own = Sub->FindFactorFor(Sub, scArticle, false, lvCost);
    ASSERT_NE(Own, nullptr);
    EXPECT_EQ(Own->FindDetail(u"Risiko"_s)->Value(), 30);
    EXPECT_EQ(Own->Detail(0)->Text(), u"Omkostninger"_s) << "the clone keeps the order";
    EXPECT_EQ(Inherited->FindDetail(u"Risiko"_s)->Value(), 20) << "the parent's factor stays";
    // Only "Risiko" changes in the copy: 100 x 1.1 x 1.3 = 143, against 132 with the parent's
    // factor.
    EXPECT_NEAR(Sub->Price().Article().Cost(), 100 * 1.1 * 1.3, 1e-9);

    // Rows built anew, now that the sub-folder has a factor of its own to rename and remove
    // details in.
    TFactorTotalItems Again(Sub);
    TFactorTotalItem* Risk = RowOf(Again, u"Risiko"_s, lvCost);
    Risk->SetText(u"Risiko2"_s);
    EXPECT_NE(Own->FindDetail(u"Risiko2"_s), nullptr) << "an own detail is renamed";
    // The same row still finds its detail after the rename. "Omkostninger" remains, so the factor
    // stays and Own can be read once more.
    Risk->RemoveArticleDetail();
    EXPECT_EQ(Own->FindDetail(u"Risiko2"_s), nullptr);
    // This takes the last detail and the factor with it, so Own must not be used from here on. The
    // null result below also shows that FindFactorFor does not fall back to the parent's factor.
    RowOf(Again, u"Omkostninger"_s, lvCost)->RemoveArticleDetail();
    EXPECT_EQ(Sub->FindFactorFor(Sub, scArticle, false, lvCost), nullptr)
        << "a factor left without details leaves the folder";
}

TEST_F(FactorTotalsTest, ALevelTotalEditSetsTheFactorValue)
{
    TFactorTotalItems Items(FFolder);
    // The new value is the wanted amount over the level below, 300 / 200 = 1.5, and replaces the
    // 1.32 of the details.
    RowOf(Items, u"Kost"_s, lvCost)->SetArticleAmount(300);
    EXPECT_NEAR(FFolder->FindFactorFor(FFolder, scArticle, false, lvCost)->Value(), 1.5, 1e-9);
    EXPECT_EQ(FFolder->Price().Article().Cost(), 300);

    TFactorTotalItem* Gross = RowOf(Items, u"Brutto"_s, lvGross);
    Gross->SetSumAmount(1000);
    EXPECT_EQ(FFolder->FindFactorFor(FFolder, scLabour, false, lvGross), nullptr)
        << "without a split event a sum edit does nothing";
    // The handler decides which part takes the change of a sum; true picks labour.
    Gross->SetOnSplit([](TFactorTotalItem&, bool& Labour) { Labour = true; });
    // 330 is 264 x 1.25, the article gross from before the cost edit above. Taken from 930 it
    // leaves 600 for labour.
    Gross->SetSumAmount(330 + 600);
    EXPECT_EQ(FFolder->Price().Labour().Gross(), 600) << "the labour part takes the sum's rest";
}

// The amounts are the folder's price for one unit, whatever its quantity.
TEST_F(FactorTotalsTest, ALevelTotalEditReachesTheAmountForAnyQuantityAndUnits)
{
    const struct
    {
        double Quantity, Units;
    } Cases[] = {{3, 1}, {1, 2}};
    // The folder carries over from one pass to the next, its edited factor included, so each pass
    // sets both quantity and units.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "quantity " << Case.Quantity << ", units " << Case.Units);
        FFolder->SetQuantity(Case.Quantity);
        FFolder->SetUnits(Case.Units);
        // Built after the quantity and units are set, so that the rows start from the price under
        // test.
        TFactorTotalItems Items(FFolder);
        RowOf(Items, u"Kost"_s, lvCost)->SetArticleAmount(300);
        EXPECT_NEAR(FFolder->Price().Article().Cost(), 300, 1e-9);
    }
}

TEST_F(FactorTotalsTest, AnAmountEditOverNoPriceBelowIsRefused)
{
    // Only labour here, so the article price below Cost is 0 and no factor could raise it to 50.
    TFolder* Work = AddFolder(FProject.get(), u"D"_s);
    AddLine(Work, Labour.get(), 1);
    const int Factors = Work->FactorCount();
    TFactorTotalItems Items(Work);
    EXPECT_THROW(RowOf(Items, u"Kost"_s, lvCost)->SetArticleAmount(50), EBusinessError);
    EXPECT_EQ(Work->FactorCount(), Factors) << "no factor is left behind";

    // Rows can be built for a line as well, but an edit through them throws.
    TFactorTotalItems OfLine(FFolder->GetNodes(0));
    EXPECT_THROW(RowOf(OfLine, u"Kost"_s, lvCost)->SetArticleAmount(50), Exception)
        << "only a folder's rows are edited";
}

TEST_F(FactorTotalsTest, TheFactorSummaryListsFactorObjects)
{
    TFolder* Sub = AddFolder(FFolder, u"B"_s);
    // A folder factor on the sub-folder is listed, while the three that the fixture put on
    // FFolder, where the summary starts, are not.
    AddDetailedFactor(Sub, scArticle, lvCost, {{u"X"_s, 5}});
    TInstantPtr<TLabourFactor> Own = InstantCreate<TLabourFactor>();
    Own->SetLevel(lvCost);
    FFolder->AddFactor(Own);

    TInstantPtr<TFactorSummary> Summary = TAbacusSummary::Create<TFactorSummary>(FFolder);
    // Plain pointers, as the test compares identity and order: the summary must list the factor
    // objects themselves, not copies.
    std::vector<TFactor*> Listed;
    for (int I = 0; I < Summary->Count(); ++I)
        Listed.push_back(static_cast<TFactorSummaryEntry*>(Summary->Entry(I))->Factor());
    // The folder's own factors other than folder factors, then the factors of the folders walked.
    EXPECT_EQ(Listed, (std::vector<TFactor*>{Own.get(), static_cast<TFactor*>(Sub->Factor(0))}));
}
