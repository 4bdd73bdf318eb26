/*
 * Checks how a line works out its price: the levels of article and labour, the time in minutes,
 * and the factors between them. Price is for one unit, taken from the subject or the line's own
 * values, and Total applies the quantity; folders and the project add up the totals. Rates and
 * factors come from the folder, or from further out when it has none. Tests often read a price,
 * change something and read it again, so a result kept too long shows up. Unless a test sets
 * another hour price, it is 480, or 8 per minute.
 */
#include "Common/Model/ProjectTestSupport.h"
#include "Common/Model/project/ExtraWorkItem.h"
#include "Common/Model/project/FactorKinds.h"

#include <QMetaProperty>

using namespace Qt::StringLiterals;

namespace {

// An item that counts towards the extra time factor: 5 percent gives 1.05.
TInstantPtr<TExtraWorkItem> TimeItem(double Percent)
{
    TInstantPtr<TExtraWorkItem> Item = InstantCreate<TExtraWorkItem>();
    Item->SetFactor(Percent);
    Item->SetIsTimeImpacting(true);
    return Item;
}

} // namespace

class LineTest : public ProjectFolderTest
{
};

TEST_F(LineTest, FreeLinesPriceTheirOwnValuesAndTextLinesShowNoQuantity)
{
    TLine* Free = AddLine(FFolder, nullptr, 2);
    Free->SetArticleValue(250);
    EXPECT_EQ(Free->Price().Article().Base(), 250);
    EXPECT_EQ(Free->Price().Article().Gross(), 250);
    EXPECT_EQ(Free->Total().Article().Gross(), 500);
    EXPECT_EQ(Free->GetDisplayQuantity(), u"2"_s);

    // Text without a subject or a value makes a text line, which shows its amounts as empty
    // strings although the quantity is 1.
    TLine* Text = AddLine(FFolder, nullptr, 1);
    Text->SetText(u"Bemærk"_s);
    EXPECT_TRUE(Text->IsTextLine());
    EXPECT_EQ(Text->GetDisplayQuantity(), QString());
    EXPECT_EQ(Text->GetDisplayUnitName(), QString());
    EXPECT_EQ(Text->GetDisplayLabourTimeLevel0Text(), QString());
    EXPECT_EQ(Text->Price().Sum().Gross(), 0);
}

TEST_F(LineTest, TheLinePublishesItsUserSubjectAndItsExtras)
{
    TInstantPtr<TTestMaterial> First = NewMaterial(u"M1"_s, 100);
    TInstantPtr<TTestMaterial> Second = NewMaterial(u"M2"_s, 40);
    TLine* Line = AddLine(FFolder, First.get(), 1);
    const QMetaObject* Meta = Line->metaObject();
    const QMetaProperty UserSubject = Meta->property(Meta->indexOfProperty("UserSubject"));
    const QMetaProperty Extras = Meta->property(Meta->indexOfProperty("Extras"));
    ASSERT_TRUE(UserSubject.isValid() && Extras.isValid());
    EXPECT_EQ(UserSubject.readOnGadget(Line).value<TAbacusSubject*>(), First.get());
    // The property has the base pointer type, so the material is converted to it before it goes
    // into the variant.
    ASSERT_TRUE(UserSubject.writeOnGadget(Line, QVariant::fromValue<TAbacusSubject*>(Second.get())));
    EXPECT_EQ(Line->GetSubject(), Second.get());
    EXPECT_EQ(Line->Price().Article().Base(), 40);

    // Both checks must come before the call of Extras below, which builds the folder.
    EXPECT_EQ(Extras.readOnGadget(Line).value<TFolder*>(), nullptr) << "reading builds no folder";
    EXPECT_EQ(Line->ExistingExtras(), nullptr);
    TFolder* Built = Line->Extras();
    EXPECT_EQ(Extras.readOnGadget(Line).value<TFolder*>(), Built);
}

TEST_F(LineTest, AnOwnArticleValueReplacesTheSubjectsPriceAndItsNetFactor)
{
    TInstantPtr<TTestMaterial> Material = NewMaterial(u"M1"_s, 100);
    Material->OwnNet = InstantCreate<TDiscountGroupFactor>();
    Material->OwnNet->SetLevel(lvNet);
    Material->OwnNet->SetValue(0.5);
    TLine* Line = AddLine(FFolder, Material.get(), 1);
    EXPECT_EQ(Line->Price().Article().Base(), 100);
    EXPECT_EQ(Line->Price().Article().Net(), 50) << "the subject's own Net factor";

    // An own value sets aside the subject's Net factor of 0.5 along with its price; otherwise Net
    // would be 6.25.
    Line->SetArticleValue(12.5);
    EXPECT_EQ(Line->GetArticlePrice(), 12.5);
    EXPECT_EQ(Line->Price().Article().Base(), 12.5);
    EXPECT_EQ(Line->Price().Article().Net(), 12.5) << "the default group's Net factor, 1.0";
    EXPECT_EQ(FFolder->Price().Article().Net(), 12) << "12.5 at the project's step 1.0, halves to even";
}

TEST_F(LineTest, IgnoringTheArticlePriceClearsEveryArticleLevelAndKeepsLabour)
{
    // Article price 100, 30 labour minutes and an article increase of 25.
    TLine* Line = AddLine(FFolder, NewMaterial(u"M1"_s, 100, 30, 25).get(), 1);
    EXPECT_EQ(Line->Price().Article().Increase(), 25);
    Line->SetIgnoreArticlePrice(true);
    for (TAbacusLevel Level : AbacusLevels)
        EXPECT_EQ(Line->Price().Article().GetLevelValue(Level), 0) << Level;
    EXPECT_EQ(Line->Price().Article().Increase(), 0);
    EXPECT_EQ(Line->Price().Labour().Base(), 30);
    EXPECT_EQ(Line->Price().Labour().List(), 240) << "30 minutes at 8 per minute";
}

TEST_F(LineTest, AnIgnoredQuantityShowsADashAndCountsNothing)
{
    TLine* Line = AddLine(FFolder, NewMaterial(u"M1"_s, 100).get(), 3);
    // The price of one unit stays 100, but the quantity of 3 no longer counts, so the total is 0
    // and not 300.
    Line->SetIgnoreQuantity(true);
    Line->Refresh();
    EXPECT_EQ(Line->GetDisplayQuantity(), u"-"_s);
    EXPECT_EQ(Line->Price().Article().List(), 100);
    EXPECT_EQ(Line->Total().Article().List(), 0);
    EXPECT_EQ(FFolder->Price().Article().List(), 0);
}

TEST_F(LineTest, LabourMinutesFollowTheTimeAndExtraTimeFactorsOfTheFolder)
{
    // The two percentages work on different levels. List is 60 x 1.1 = 66 minutes, and Net is 66 x
    // 1.05 = 69.3.
    FFolder->SetPersonalTimeFactor(10);
    FFolder->AddExtraWorkItem(TimeItem(5));
    FFolder->Refresh();
    TLine* Line = AddLine(FFolder, NewMaterial(u"L1"_s, 0, 60).get(), 1);
    EXPECT_NEAR(Line->GetLabourMinutes(lvBase), 60, 1e-9);
    EXPECT_NEAR(Line->GetLabourMinutes(lvList), 66, 1e-9);
    EXPECT_NEAR(Line->GetLabourMinutes(lvNet), 69.3, 1e-9);
    EXPECT_NEAR(Line->Price().Time().Net(), 69.3, 1e-9);
    EXPECT_NEAR(Line->Price().Labour().List(), 528, 1e-9) << "60 minutes x 8 per minute x 1.1";
    // Time factors lengthen the time but leave the hour price alone: 528 for 66 minutes is still
    // 480 an hour.
    EXPECT_NEAR(Line->GetPricePerHour(), 480, 1e-9);

    TInstantPtr<TLine> Loose = InstantCreate<TLine>();
    Loose->SetLabourValue(60);
    EXPECT_EQ(Loose->GetLabourMinutes(lvList), 60) << "outside a folder: the defaults' factor 1.0";
    EXPECT_EQ(Loose->GetLabourMinutes(lvNet), 0) << "and no extra time factor";
}

// A calculation works the folder's rates out once for all its lines; each change between two
// recalculations reaches the next.
TEST_F(LineTest, TheFolderRatesOfARecalculationFollowTheirChanges)
{
    TLine* Line = AddLine(FFolder, NewMaterial(u"L1"_s, 0, 60).get(), 1);
    // Recalculated twice, so that rates kept from one calculation to the next would be in place
    // before the changes begin.
    FProject->Recalculate();
    FProject->Recalculate();
    ASSERT_NEAR(Line->Price().Labour().List(), 480, 1e-9);
    FFolder->SetPersonalTimeFactor(10);
    FFolder->Refresh();
    FProject->Recalculate();
    EXPECT_NEAR(Line->Price().Time().List(), 66, 1e-9) << "time factor";
    EXPECT_NEAR(Line->Price().Labour().List(), 528, 1e-9);
    FFolder->AddExtraWorkItem(TimeItem(5));
    FFolder->Refresh();
    FProject->Recalculate();
    EXPECT_NEAR(Line->Price().Time().Net(), 69.3, 1e-9) << "extra time factor";
    // Set on the project, since the folder has no hour price of its own. 600 an hour is 10 a
    // minute, and the 66 List minutes give 660; the extra time factor counts only from Net.
    FProject->SetLabourHourPrice(600);
    FProject->Recalculate();
    EXPECT_NEAR(Line->Price().Labour().List(), 660, 1e-9) << "minute price";
}

TEST_F(LineTest, AWorkPriceIsDividedByTheTimeFactorBeforeItIsApplied)
{
    // The factor is 1.25: the work price of 50 gives 50 / 1.25 = 40 minutes at Base, and List
    // multiplies them back to 50.
    FFolder->SetPersonalTimeFactor(25);
    TInstantPtr<TTestMaterial> Work = NewMaterial(u"W1"_s, 0, 50);
    Work->WorkPrice = true;
    TLine* Line = AddLine(FFolder, Work.get(), 1);
    EXPECT_NEAR(Line->GetLabourMinutes(lvBase), 40, 1e-9);
    EXPECT_NEAR(Line->GetLabourMinutes(lvList), 50, 1e-9);
}

// The List factor once had the line's minute price written into it: the user's stored factor
// changed, and lines of another folder read the value of whichever line ran last.
TEST_F(LineTest, EachFolderConvertsMinutesWithoutChangingTheFactorItFound)
{
    // The defaults' own factor object, kept so that its value can be checked after the lines have
    // priced.
    TAbacusFactor* Stored = GlobalObjects().Defaults().GetFactors()->GetFactor(scLabour, lvList);
    ASSERT_NE(Stored, nullptr);
    TFolder* Dear = AddFolder(FProject.get(), u"B"_s);
    Dear->SetLabourHourPrice(600);
    TLine* Cheap = AddLine(FFolder, NewMaterial(u"L1"_s, 0, 60).get(), 1);
    TLine* Costly = AddLine(Dear, NewMaterial(u"L2"_s, 0, 60).get(), 1);
    EXPECT_NEAR(Cheap->Price().Labour().List(), 480, 1e-9);
    EXPECT_NEAR(Costly->Price().Labour().List(), 600, 1e-9);
    // Read again after the line of the other folder, whose 10 per minute must not reach this one.
    EXPECT_NEAR(Cheap->Price().Labour().List(), 480, 1e-9);
    EXPECT_EQ(Stored->Value(), 1.0);
    // The line calculates with a factor object of its own, which leaves the stored one at 1.0.
    EXPECT_NE(Cheap->LabourFactors().ListFactor(), Stored);

    FFolder->SetLabourHourPrice(540);
    EXPECT_NEAR(Cheap->Price().Labour().List(), 540, 1e-9);
    // 540 from this folder and 600 from the other.
    EXPECT_NEAR(FProject->Price().Labour().List(), 1140, 1e-9);
}

// Without factors in its folders a line takes the defaults'. A folder answers that search once
// for all its lines, and a free line without values skips it; neither may keep an old answer.
TEST_F(LineTest, FreeLinesFollowTheDefaultFactorsOnceTheyHaveAValue)
{
    TAbacusFactor* Gross = GlobalObjects().Defaults().GetFactors()->GetFactor(scArticle, lvGross);
    ASSERT_NE(Gross, nullptr);
    Gross->SetValue(1.5);
    // With neither subject nor value this line adds nothing yet, so the project's 15 is the other
    // line's 10 x 1.5.
    TLine* Free = AddLine(FFolder, nullptr, 2);
    TLine* Other = AddLine(FFolder, nullptr, 1);
    Other->SetArticleValue(10);
    EXPECT_NEAR(FProject->Price().Article().Gross(), 15, 1e-9) << "the free line prices nothing";
    EXPECT_EQ(Free->Price().Article().Gross(), 0);

    // Two units of 100 and the other line's 10 make 210, and 210 x 1.5 = 315.
    Free->SetArticleValue(100);
    EXPECT_NEAR(FProject->Price().Article().Gross(), 315, 1e-9);
    Gross->SetValue(2);
    // The changed factor belongs to the defaults, outside the project, so the project is told to
    // calculate again. The 210 at factor 2 then give 420.
    FProject->Invalidate(true);
    EXPECT_NEAR(FProject->Price().Article().Gross(), 420, 1e-9) << "the changed default factor";

    // A factor added to the folder needs no such call: the next price is already 210 x 3 = 630.
    AddFactor(FFolder, scArticle, lvGross, 3);
    EXPECT_NEAR(FProject->Price().Article().Gross(), 630, 1e-9) << "the folder's own factor first";
    // Back at 0 the line drops out again, leaving 10 x 3 = 30.
    Free->SetArticleValue(0);
    EXPECT_NEAR(FProject->Price().Article().Gross(), 30, 1e-9);
    EXPECT_EQ(Free->Price().Article().Gross(), 0);
}

TEST_F(LineTest, ASpecialDiscountMultipliesTheNetFactorInEffect)
{
    AddFactor(FFolder, scArticle, lvNet, 0.8);
    TInstantPtr<TTestMaterial> Material = NewMaterial(u"M1"_s, 100);
    Material->Group = NewDiscountGroup(u"0000002"_s, u"G1"_s);
    TLine* Line = AddLine(FFolder, Material.get(), 1);
    EXPECT_NEAR(Line->Price().Article().Net(), 80, 1e-9);

    // A discount of 10 percent multiplies the factor by 0.9, and 0.8 x 0.9 = 0.72.
    FProject->SetSpecialDiscount(u"0000002"_s, u"G1"_s, 10);
    EXPECT_NEAR(Line->Price().Article().Net(), 72, 1e-9);
    EXPECT_NEAR(Line->ArticleFactors().NetFactor()->Value(), 0.72, 1e-12);
    EXPECT_EQ(FFolder->Factor(0)->Value(), 0.8) << "the folder's factor stays";

    // A group discount of 0 counts as none, so the 20 percent set for the supplier alone applies:
    // 0.8 x 0.8 = 0.64.
    FProject->SetSpecialDiscount(u"0000002"_s, u"G1"_s, 0);
    FProject->SetSpecialDiscount(u"0000002"_s, QString(), 20);
    EXPECT_NEAR(Line->Price().Article().Net(), 64, 1e-9)
        << "the supplier's discount when the group has none";
}

TEST_F(LineTest, AMissingSubjectNamesItsKindAndNumber)
{
    TLine* Line = AddLine(FFolder, nullptr, 1);
    // No such product exists. The reference alone keeps the line from being free, and its class
    // and id supply the text.
    Line->SubjectReference().ReferenceObject(u"TProduct"_s, u"123456"_s);
    EXPECT_FALSE(Line->IsFree());
    EXPECT_EQ(Line->GetDisplayNumber(), u"123456"_s);
    EXPECT_EQ(Line->GetText(), u"Materiale 123456 mangler"_s);
}

TEST_F(LineTest, StateFlagsAndTexts)
{
    TLine* Line = AddLine(FFolder, NewMaterial(u"M1"_s, 100).get(), 1);
    EXPECT_EQ(Line->GetText(), u"M1"_s);
    // A text equal to the subject's is not kept as the line's own, so the line goes on showing the
    // subject's.
    Line->SetText(u"M1"_s);
    EXPECT_EQ(Line->OwnText(), QString()) << "the subject's text is not stored";
    Line->SetText(u"Egen"_s);
    EXPECT_EQ(Line->GetText(), u"Egen"_s);
    Line->SetIsActive(false);
    EXPECT_TRUE(Line->IsDisabled());
    // Of 129, which is 128 + 1, only the 1 is kept.
    Line->SetState(129);
    EXPECT_EQ(Line->State(), 1);
    EXPECT_TRUE(Line->GetIsStateAlternate());
    Line->SetIsStateDefault(true);
    EXPECT_EQ(Line->State(), 0);
}
