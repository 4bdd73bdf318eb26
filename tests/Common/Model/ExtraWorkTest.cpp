/*
 * Checks extra work on a folder, the delegate that edits several folders at once, and the
 * upgrader's walk through a project. Extra work items calculate their missing values from the
 * folder's labour, and the piecework factor lets them count in its price. The upgrader tests read
 * their result from the log of TLoggedLine, which is shared between tests and must therefore be
 * cleared before each run.
 */
#include "Common/Model/ProjectTestSupport.h"
#include "Common/Model/project/ExtraWorkItem.h"
#include "Common/Model/project/FolderDelegate.h"
#include "Common/Model/project/Upgrader.h"

using namespace Qt::StringLiterals;

class ExtraWorkTest : public ProjectFolderTest
{
protected:
    TExtraWorkItem* AddItem(TExtraWorkItemSourceKind Kind, double Value)
    {
        return AddExtraWorkItem(FFolder, Kind, Value);
    }
};

TEST_F(ExtraWorkTest, AnItemDerivesTheValuesThatWereNotEntered)
{
    // The base for the figures below: 600 minutes at 300 an hour are 10 hours, or 3000.
    FFolder->SetLabourHourPrice(300);
    AddLine(FFolder, NewMaterial(u"L1"_s, 0, 600).get(), 1);
    ASSERT_EQ(FFolder->GetLabourMinutes(lvList), 600);
    ASSERT_EQ(FFolder->Price().Labour().List(), 3000);

    // The source kind says which value was entered; Recalculate overwrites the other two. Here 10
    // % of 600 minutes is 60, and 10 % of 3000 is 300.
    TExtraWorkItem* Item = AddItem(skFactor, 10);
    Item->Recalculate();
    EXPECT_EQ(Item->Time(), 60);
    EXPECT_EQ(Item->Price(), 300);
    // Now time is the entered value: 120 of 600 minutes is 20 %, and two hours at 300 cost 600.
    // The old factor of 10 is replaced.
    Item->SetSourceKind(skTime);
    Item->SetTime(120);
    Item->Recalculate();
    EXPECT_EQ(Item->Factor(), 20);
    EXPECT_EQ(Item->Price(), 600);
    Item->SetText(u"Stige"_s);
    EXPECT_EQ(Item->Caption(), u"Stige, Time = 120"_s);

    // A folder without labour leaves nothing to divide by, so the derived values become 0 and the
    // calculation still completes.
    TFolder* Empty = AddFolder(FProject.get(), u"B"_s);
    TInstantPtr<TExtraWorkItem> Priced = InstantCreate<TExtraWorkItem>();
    Priced->SetSourceKind(skPrice);
    Priced->SetPrice(500);
    Empty->AddExtraWorkItem(Priced);
    Priced->Recalculate();
    EXPECT_EQ(Priced->Factor(), 0) << "no labour to take a share of";
    EXPECT_EQ(Priced->Time(), 0);
}

TEST_F(ExtraWorkTest, ClearingTheLastItemRemovesThePieceworkFactor)
{
    AddItem(skFactor, 10);
    TAbacusFactor* Factor = nullptr;
    TAbacusFactorDetail* Detail = nullptr;
    // With true the call creates what is missing and hands factor and detail back through its two
    // reference parameters. The lookup below must find that same factor object.
    ASSERT_TRUE(FFolder->EnsurePieceworkDetail(Factor, Detail, true));
    ASSERT_NE(Detail, nullptr);
    EXPECT_EQ(Detail->Text(), u"Akkordtillæg"_s);
    EXPECT_EQ(FFolder->FindFactorFor(FFolder, scLabour, false, lvNet), Factor);
    FFolder->ClearPiecework();
    EXPECT_EQ(FFolder->FindFactorFor(FFolder, scLabour, false, lvNet), nullptr);
    // With false nothing is created, so after the clearing the call has no factor to return and
    // reports false.
    EXPECT_FALSE(FFolder->EnsurePieceworkDetail(Factor, Detail, false))
        << "no labour Net factor up the chain";
}

TEST_F(ExtraWorkTest, ADelegateShowsAndWritesTheCommonValues)
{
    TFolder* B = AddFolder(FProject.get(), u"B"_s);
    B->SetPrecision(1.0);
    TInstantPtr<TFolderDelegate> Delegate = InstantCreate<TFolderDelegate>();
    Delegate->AddFolder(FFolder);
    EXPECT_EQ(Delegate->GetPrecision(), 0.01);
    Delegate->AddFolder(B);
    // A precision of 0 in the delegate means "no common value". ApplyToFolders passes over it, so
    // opening and applying a mixed selection does not level the folders.
    EXPECT_EQ(Delegate->GetPrecision(), 0) << "the precisions differ";
    Delegate->ApplyToFolders();
    EXPECT_EQ(FFolder->GetPrecision(), 0.01) << "precisions that differ stay as they were";
    EXPECT_EQ(B->GetPrecision(), 1.0);

    // Choosing the offer kind also gives the delegate a precision, 1.0, which is then a common
    // value and is written to both folders.
    Delegate->SetFolderKind(TFolder::fkOffer);
    EXPECT_EQ(Delegate->GetPrecision(), 1.0) << "the precision of an offer folder";
    Delegate->ApplyToFolders();
    EXPECT_EQ(FFolder->FolderKind(), TFolder::fkOffer);
    EXPECT_EQ(FFolder->GetPrecision(), 1.0);
    EXPECT_EQ(B->FolderKind(), TFolder::fkOffer);

    // Makes the two precisions differ again; otherwise a fixed-cost kind that wrongly wrote one
    // could go unnoticed.
    FFolder->SetPrecision(0.01);
    Delegate->SetFolderKind(TFolder::fkFixedCosts);
    Delegate->ApplyToFolders();
    EXPECT_EQ(FFolder->FolderKind(), TFolder::fkFixedCosts);
    EXPECT_EQ(FFolder->GetPrecision(), 0.01) << "a fixed-cost kind leaves the precisions";
    EXPECT_EQ(B->GetPrecision(), 1.0);
}

TEST_F(ExtraWorkTest, TheUpgraderDoesNotEnterLocalLines)
{
    InstantRegisterClass<TLoggedLine>();
    TLoggedLine::Log().clear();
    TInstantPtr<TLoggedLine> Local = InstantCreate<TLoggedLine>();
    Local->SetText(u"lokal"_s);
    Local->SetIsLocal(true);
    FFolder->Add(Local.get());
    TInstantPtr<TLoggedLine> Plain = InstantCreate<TLoggedLine>();
    Plain->SetText(u"fri"_s);
    FFolder->Add(Plain.get());
    TUpgrader(FProject.get(), 0, 0).Execute();
    // Lines are handled in folder order, each upgraded and then repaired before the next. The
    // local line is itself handled like the other.
    EXPECT_EQ(TLoggedLine::Log(), (QStringList{u"upgrade lokal in project"_s, u"repair lokal"_s,
                                               u"upgrade fri in project"_s, u"repair fri"_s}));
}

namespace {

// A subject whose content is one logged line.
class TBuiltMaterial : public TTestMaterial
{
public:
    // Gives the empty design folder, while CreateContent builds a new folder with one logged line.
    // An entry "del" in the log therefore comes from content that CreateContent made.
    TAbacusFolder* GetContent() override { return FDesign.get(); }
    TInstantPtr<TAbacusFolder> CreateContent(TAbacusNode*) override
    {
        TInstantPtr<TFolder> Built = InstantCreate<TFolder>();
        TInstantPtr<TLoggedLine> Part = InstantCreate<TLoggedLine>();
        Part->SetText(u"del"_s);
        Built->Add(Part.get());
        return Built;
    }

private:
    TInstantPtr<TFolder> FDesign = InstantCreate<TFolder>();
};

} // namespace

TEST_F(ExtraWorkTest, TheUpgraderEntersTheContentOfALineWithASubject)
{
    InstantRegisterClass<TLoggedLine>();
    TLoggedLine::Log().clear();
    // Created with new instead of InstantCreate, so Init has to be called by hand before the
    // material is used.
    TInstantPtr<TBuiltMaterial> Material(new TBuiltMaterial);
    Material->Init();
    TLine* Line = AddLine(FFolder, Material.get(), 1);
    // The line must already hold its built content, or the upgrader would have nothing to enter.
    // The line is an ordinary one that does not log, so only its part "del" appears below.
    ASSERT_EQ(Line->GetNodeCount(), 1);
    TUpgrader(FProject.get(), 0, 0).Execute();
    EXPECT_EQ(TLoggedLine::Log(), (QStringList{u"upgrade del in project"_s, u"repair del"_s}));
}

TEST_F(ExtraWorkTest, InAFileOfTheCurrentFormatTheUpgraderStillTakesLinesWithASubject)
{
    InstantRegisterClass<TLoggedLine>();
    TLoggedLine::Log().clear();
    TInstantPtr<TTestMaterial> Material = NewMaterial(u"M1"_s, 100);
    TInstantPtr<TLoggedLine> Priced = InstantCreate<TLoggedLine>();
    Priced->SetSubject(Material.get());
    FFolder->Add(Priced.get());
    // Read from a file of the current format.
    for (int Round = 0; Round < 2; ++Round) {
        // Taken before BeforeLoad, so the value written back is the version the project had before
        // the simulated load began.
        const int Current = FProject->ProjectVersion();
        FProject->BeforeLoad();
        FProject->AttributeByName(u"ProjectVersion"_s).SetAsVariant(Current);
        FProject->AfterLoad();
    }
    // Both checks guard the premise: a version was really loaded, and it equals the current one.
    // Without them the result below could come from an ordinary upgrade of an older project.
    ASSERT_NE(FProject->LoadedVersion(), 0);
    ASSERT_EQ(FProject->LoadedVersion(), FProject->ProjectVersion());
    // Cleared again so that only what Execute does is compared.
    TLoggedLine::Log().clear();
    TUpgrader(FProject.get(), 0, 0).Execute();
    // The line has no text of its own and is logged under its subject's name, M1.
    EXPECT_EQ(TLoggedLine::Log(), (QStringList{u"upgrade M1 in project"_s, u"repair M1"_s}));
}
