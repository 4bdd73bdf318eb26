/*
 * Tests how a folder turns its lines, sub-folders and settings into prices and times. Hour prices
 * and time factors come down from the parent unless the folder has its own, while prices and
 * minutes are added up from the rows; fixed-cost folders are the exception, being spread over the
 * cost of their siblings. The tests change an input, read the price again, where needed after
 * Refresh() or Recalculate(), and compare it with amounts worked out by hand. Others cover the
 * export and saving a folder as a module.
 */
#include "Common/Model/ProjectTestSupport.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/project/ExtraWorkItem.h"
#include "foundation/utils/UserTexts.h"
#include "support/MemoryConnector.h"

using namespace Qt::StringLiterals;

class FolderTest : public ProjectFolderTest
{
};

TEST_F(FolderTest, HourPriceAndTimeFactorsAreInheritedAndStoredOnlyWhereTheyDiffer)
{
    FProject->SetLabourHourPrice(450);
    EXPECT_EQ(FFolder->GetLabourHourPrice(), 450);
    FFolder->SetLabourHourPrice(500);
    EXPECT_EQ(FFolder->AttributeByName(u"LabourHourPrice"_s).AsVariant().toDouble(), 500);
    FFolder->SetLabourHourPrice(450);
    // 0 in the stored attribute means inherited: setting the parent's own 450 clears the folder's
    // 500 instead of storing a second 450.
    EXPECT_EQ(FFolder->AttributeByName(u"LabourHourPrice"_s).AsVariant().toDouble(), 0) << "inherited again";
    // This value is not accepted: the attribute stays 0 and the folder goes on using the inherited
    // 450.
    FFolder->SetLabourHourPrice(1000000);
    EXPECT_EQ(FFolder->AttributeByName(u"LabourHourPrice"_s).AsVariant().toDouble(), 0);
    EXPECT_EQ(FFolder->GetLabourHourPrice(), 450);

    FFolder->SetLabourHourPrice(480);
    FFolder->SetLabourHourPriceAdjustment(10);
    // 480 plus 10 % is 528 an hour, and 528 / 60 = 8.8 a minute.
    EXPECT_NEAR(FFolder->MinutePrice(), 8.8, 1e-12);

    EXPECT_TRUE(FFolder->SetTimeFactors(5, 10, 3));
    // 1.05 * 1.10 + 0.03 = 1.185; the plain sum would give 1.18 and the plain product 1.18965.
    EXPECT_NEAR(FFolder->TimeFactor(), 1.185, 1e-12);
    TFolder* Inner = AddFolder(FFolder);
    EXPECT_NEAR(Inner->TimeFactor(), 1.185, 1e-12);
    EXPECT_EQ(Inner->GetPersonalTimeFactor(), 5);
    Inner->SetPersonalTimeFactor(5);
    EXPECT_FALSE(Inner->HasOwnTimeFactors()) << "a value equal to the parent's is not stored";
    EXPECT_FALSE(FFolder->SetTimeFactors(5, 10, 3));
}

TEST_F(FolderTest, UnitsDivideThePriceAndTheParentsPrecisionRoundsIt)
{
    AddLine(FFolder, nullptr, 1)->SetArticleValue(1000);
    FFolder->SetUnits(4);
    FFolder->SetQuantity(2);
    // The price is for one unit, 1000 / 4 = 250; the total takes it twice, and the unit quantity
    // is 2 / 4 = 0.5.
    EXPECT_EQ(FFolder->Price().Article().List(), 250);
    EXPECT_EQ(FFolder->Total().Article().List(), 500);
    EXPECT_EQ(FFolder->GetUnitQuantity(), 0.5);

    FFolder->SetUnits(3);
    FFolder->SetQuantity(1);
    // The step is set on the project, since a folder's price is rounded at the precision of its
    // parent.
    FProject->SetPrecision(1.0);
    EXPECT_EQ(FFolder->Price().Article().List(), 333) << "333.33 at the project's precision";
    EXPECT_EQ(FFolder->Price().Article().Base(), 1000.0 / 3) << "Base is never rounded";
}

TEST_F(FolderTest, TheProjectIsAlwaysAnOfferFolder)
{
    EXPECT_EQ(FProject->FolderKind(), TFolder::fkOffer);
    FProject->SetFolderKind(TFolder::fkStandard);
    EXPECT_EQ(FProject->FolderKind(), TFolder::fkOffer);
    EXPECT_EQ(FFolder->FolderKind(), TFolder::fkStandard);
    EXPECT_EQ(FFolder->GetFolderKindName(), u"Standardmappe"_s);
    EXPECT_TRUE(TFolder::IsInOfferFolder(FFolder));
}

TEST_F(FolderTest, AFixedCostFolderIsSpreadOverTheLinesOfItsParent)
{
    AddLine(FFolder, nullptr, 1)->SetArticleValue(1000);
    TFolder* Fixed = AddFolder(FFolder, u"Faste"_s);
    AddLine(Fixed, nullptr, 1)->SetArticleValue(1000);
    Fixed->SetFolderKind(TFolder::fkFixedCosts);
    EXPECT_EQ(Fixed->GetQuantity(), 0);
    EXPECT_EQ(FFolder->Price().Article().Net(), 1000) << "the fixed costs count nothing themselves";
    TAbacusFactor* Cost = FFolder->FindFactorFor(FFolder, scArticle, false, lvCost);
    ASSERT_NE(Cost, nullptr);
    ASSERT_NE(Cost->FindDetail(SFixedCosts.toString()), nullptr);
    // 1000 of fixed costs over 1000 of other cost make a surcharge of 100 %, held as a detail of
    // the parent's cost factor.
    EXPECT_NEAR(Cost->FindDetail(SFixedCosts.toString())->Value(), 100, 1e-9);
    EXPECT_NEAR(FFolder->Price().Article().Cost(), 2000, 1e-9) << "the 1000 spread over the line";

    // With another detail of 10 %: 1.1 x^2 - 0.9 x - 0.1 = 0, x = (0.9 + sqrt(1.25)) / 2.2.
    Cost->EnsureDetail(u"Svind"_s)->SetValue(10);
    FFolder->Refresh();
    EXPECT_EQ(Fixed->Price().Article().Cost(), 1000) << "priced at cost, without surcharges";
    // The positive root is x = 0.9173, so the cost comes to 1100 * 1.9173, about 2109.02; the
    // tolerance of 0.5 covers rounding to whole units.
    EXPECT_NEAR(FFolder->Price().Article().Cost(), 1000 * 1.1 * (1 + (0.9 + std::sqrt(1.25)) / 2.2), 0.5)
        << "whole units at the project's step";

    // With -100 % the lines cost nothing, so there is no base to spread over and the surcharge
    // becomes 0.
    Cost->EnsureDetail(u"Svind"_s)->SetValue(-100);
    FFolder->Refresh();
    EXPECT_EQ(FFolder->Price().Article().Cost(), 0);
    EXPECT_EQ(Cost->FindDetail(SFixedCosts.toString())->Value(), 0) << "no division by zero";

    Cost->EnsureDetail(u"Svind"_s)->SetValue(0);
    Fixed->SetFolderKind(TFolder::fkStandard);
    // The factor is looked up again instead of read through Cost, which may no longer point to a
    // factor once the folder has dropped it.
    EXPECT_EQ(FFolder->FindFactorFor(FFolder, scArticle, false, lvCost), nullptr)
        << "without its detail the parent's factor equals the inherited one";
    EXPECT_EQ(FFolder->Price().Article().Cost(), 2000) << "both lines count again";
}

// Fixed costs that are emptied or taken away leave no surcharge on the other lines.
TEST_F(FolderTest, FixedCostsThatAreEmptiedOrRemovedLeaveNoSurcharge)
{
    AddLine(FFolder, nullptr, 1)->SetArticleValue(1000);
    TFolder* Fixed = AddFolder(FFolder, u"Faste"_s);
    TLine* Cost = AddLine(Fixed, nullptr, 1);
    Cost->SetArticleValue(1000);
    Fixed->SetFolderKind(TFolder::fkFixedCosts);
    ASSERT_NEAR(FFolder->Price().Article().Cost(), 2000, 1e-9);

    Cost->DetachFromParent();
    FFolder->Refresh();
    EXPECT_NEAR(FFolder->Price().Article().Cost(), 1000, 1e-9) << "emptied";

    AddLine(Fixed, nullptr, 1)->SetArticleValue(1000);
    FFolder->Refresh();
    ASSERT_NEAR(FFolder->Price().Article().Cost(), 2000, 1e-9);
    // Removed keeps the detached folder alive to the end of the test; the parent must forget it
    // all the same.
    TInstantPtr<TAbacusNode> Removed = Fixed->DetachFromParent();
    FFolder->Refresh();
    EXPECT_NEAR(FFolder->Price().Article().Cost(), 1000, 1e-9) << "removed";
    EXPECT_EQ(FFolder->FindFactorFor(FFolder, scArticle, false, lvCost), nullptr);
}

// A recalculation knows the folder's fixed-cost children from the last one until the children
// or the inputs change: a fixed-cost folder put in a line's place counts at the next.
TEST_F(FolderTest, AFixedCostFolderTakingALinesPlaceIsSpreadAtTheNextRecalculation)
{
    AddLine(FFolder, nullptr, 1)->SetArticleValue(1000);
    TLine* Spot = AddLine(FFolder, nullptr, 1);
    Spot->SetArticleValue(1000);
    FProject->Recalculate();
    // The second run starts from what the first one learnt about the children, the state that the
    // replacement below must upset.
    FProject->Recalculate();
    ASSERT_NEAR(FFolder->Price().Article().Net(), 2000, 1e-9);
    TInstantPtr<TFolder> Fixed = InstantCreate<TFolder>();
    Fixed->SetFolderKind(TFolder::fkFixedCosts);
    AddLine(Fixed.get(), nullptr, 1)->SetArticleValue(1000);
    // The number of children is the same before and after, so the count alone would not show the
    // change.
    FFolder->Replace(Spot, Fixed.get());
    FProject->Recalculate();
    EXPECT_NEAR(FFolder->Price().Article().Net(), 1000, 1e-9);
    EXPECT_NEAR(FFolder->Price().Article().Cost(), 2000, 1e-9);
}

// A folder factor's scope is read once for its text; a new scope applies at the next
// recalculation.
TEST_F(FolderTest, AFolderFactorMovedToTheOtherScopeAppliesThereAtTheNextRecalculation)
{
    // 60 minutes at 480 an hour: the factor of 1.25 first makes 100 into 125, then, after the
    // move, 480 into 600 while the article falls back to 100.
    TLine* Line = AddLine(FFolder, NewMaterial(u"L1"_s, 100, 60).get(), 1);
    TFolderFactor* Gross = AddFactor(FFolder, scArticle, lvGross, 1.25);
    FProject->Recalculate();
    FProject->Recalculate();
    ASSERT_NEAR(Line->Price().Article().Gross(), 125, 1e-9);
    ASSERT_NEAR(Line->Price().Labour().Gross(), 480, 1e-9);
    Gross->SetScope(scLabour);
    FProject->Recalculate();
    EXPECT_NEAR(Line->Price().Article().Gross(), 100, 1e-9);
    EXPECT_NEAR(Line->Price().Labour().Gross(), 600, 1e-9);
}

TEST_F(FolderTest, SolvingTheQuadratic)
{
    struct Case
    {
        double A, B, C;
        bool Solved;
        double X1, X2;
    };
    const Case Cases[] = {{1, -3, 2, true, 2, 1}, {1, 2, 1, true, -1, -1}, {1, 0, 1, false, 0, 0}};
    for (const Case& C : Cases) {
        // Start values other than 0 show that the unsolvable case (1, 0, 1) writes both results.
        // The larger root comes first: for (1, -3, 2) it is (3 + 1) / 2 = 2.
        double X1 = 9, X2 = 9;
        EXPECT_EQ(SolveQuadratic(C.A, C.B, C.C, X1, X2), C.Solved);
        EXPECT_EQ(X1, C.X1);
        EXPECT_EQ(X2, C.X2);
    }
}

TEST_F(FolderTest, AnExportHandsTheFolderAndItsSubFoldersInPreOrder)
{
    TFolder* B = AddFolder(FFolder, u"B"_s);
    AddFolder(B, u"C"_s);
    AddFolder(FFolder, u"D"_s);
    EXPECT_THROW(FFolder->ExportToXlsx(u"x.xlsx"_s), Exception) << "no export installed";
    QStringList Seen;
    // The export is installed for all folders and captures Seen by reference, so it has to be
    // taken out again before this test ends.
    TFolder::InstallExport([&](const std::vector<TFolder*>& Folders, const QString& FileName, bool Xlsx) {
        for (TFolder* Folder : Folders)
            Seen.append(Folder->GetText());
        Seen.append(FileName + (Xlsx ? u" xlsx"_s : u" xls"_s));
    });
    FFolder->ExportToXls(u"a.xls"_s);
    TFolder::InstallExport({});
    EXPECT_EQ(Seen, (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"a.xls xls"_s}));

    std::vector<TFolder*> Direct;
    FFolder->FolderList(Direct, false);
    // The folder itself, B and D; C lies one level deeper and is left out.
    EXPECT_EQ(Direct.size(), 3u);
}

TEST_F(FolderTest, ChangingAnHourPriceRepricesOnlyThatFoldersLines)
{
    TFolder* Other = AddFolder(FProject.get(), u"B"_s);
    TLine* Labour = AddLine(FFolder, NewMaterial(u"L1"_s, 0, 60).get(), 1);
    AddLine(Other, NewMaterial(u"L2"_s, 0, 60).get(), 1);
    EXPECT_EQ(FProject->Price().Labour().List(), 960);
    FFolder->SetLabourHourPrice(600);
    // The flags are checked before the project's price is read again. Only one half of the 960
    // changes: 600 + 480 = 1080.
    EXPECT_FALSE(Other->GetIsDirty());
    EXPECT_TRUE(Labour->GetIsDirty());
    EXPECT_EQ(FProject->Price().Labour().List(), 1080);
}

// A folder's times are its rows' times, each row's with the factors of its own folder, as its
// labour price is: a sub-folder of a building type of its own counts in the folders above with
// that type's factor and its own extra time.
TEST_F(FolderTest, AFoldersTimesFollowTheFactorsOfItsRowsAsItsPriceDoes)
{
    FProject->SetLabourHourPrice(480);
    TFolder* Bath = AddFolder(FProject.get(), u"Bad"_s);
    AddLine(FFolder, NewMaterial(u"L1"_s, 0, 60).get(), 2);
    AddLine(Bath, NewMaterial(u"L2"_s, 0, 60).get(), 1);
    TInstantPtr<TEnvironmentType> Industry = InstantCreate<TEnvironmentType>();
    Industry->SetPersonalFactor(10);
    Industry->SetWorkplaceFactorMedium(10);
    Bath->SetEnvironmentType(Industry.get());
    TExtraWorkItem* Extra = AddExtraWorkItem(Bath, skFactor, 50);
    Extra->SetIsTimeImpacting(true);
    Bath->Invalidate(true);
    ASSERT_NEAR(Bath->TimeFactor(), 1.2, 1e-12);
    // 60 * 1.2 = 72 at list; the time-impacting extra of 50 % shows at net, 72 * 1.5 = 108.
    EXPECT_EQ(Bath->GetLabourMinutes(lvList), 72);
    EXPECT_EQ(Bath->GetLabourMinutes(lvNet), 108);
    EXPECT_EQ(FProject->GetLabourMinutes(lvBase), 180);
    EXPECT_EQ(FProject->GetLabourMinutes(lvList), 192) << "120 + 72, not 180 at the project's factor";
    // 120 from the line in FFolder, which has no extra, plus the 108 of Bath.
    EXPECT_EQ(FProject->GetLabourMinutes(lvNet), 228);
    EXPECT_EQ(FProject->DisplayLabourTimeLevel1Text(), u"03:12:00"_s);
    EXPECT_EQ(FProject->Price().Labour().List(), 192 * 8) << "the price counts the same minutes";
    EXPECT_EQ(FProject->GetLabourHours(), 3.2);
}

TEST_F(FolderTest, AFolderSavedAsAModuleKeepsACopyOfItsContent)
{
    AddLine(FFolder, NewMaterial(u"M1"_s, 50).get(), 2);
    FFolder->SetUnitName(u"rum"_s);
    FFolder->SetQuantity(3);
    TInstantPtr<TModule> Local = FFolder->SaveAsModule(u"860000000009"_s);
    ASSERT_NE(Local, nullptr);
    EXPECT_EQ(Local->GetProject(), FProject.get());
    EXPECT_EQ(Local->GetNumber(), u"860000000009"_s);
    EXPECT_EQ(Local->GetAlias(), u"860000000009"_s);
    EXPECT_EQ(Local->Caption(), u"A"_s);
    EXPECT_EQ(Local->GetUnitName(), u"rum"_s);
    ASSERT_NE(Local->GetContent(), nullptr);
    // The folder's quantity of 3 and its name do not go into the copy: the content counts once,
    // and the module carries the name as its caption.
    EXPECT_EQ(Local->GetContent()->GetQuantity(), 1);
    EXPECT_EQ(Local->GetContent()->GetText(), QString());
    EXPECT_EQ(Local->ArticlePrice(), 100) << "the content's price, once";
    EXPECT_EQ(FFolder->GetNodeCount(), 1) << "the folder keeps its lines";

    TMemoryConnector Catalogue;
    // With a connector the module goes to the catalogue under its number and belongs to no
    // project. Catalogue is declared first and so outlives Stored.
    TInstantPtr<TModule> Stored = FFolder->SaveAsModule(u"860000000010"_s, &Catalogue);
    EXPECT_TRUE(Catalogue.Stored.contains(u"860000000010"_s));
    EXPECT_EQ(Stored->GetProject(), nullptr);

    TInstantPtr<TFolder> Loose = InstantCreate<TFolder>();
    EXPECT_EQ(Loose->SaveAsModule(u"1"_s), nullptr) << "without project nor connector nothing is made";
}
