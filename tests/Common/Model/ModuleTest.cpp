#include "Common/Model/CatalogueContentFixture.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Model/project/SubjectContent.h"

namespace {

// A module whose content holds a socket (10 and 5 minutes, tax 1) twice and a cable of 4 per
// metre over 10 metres.
class Module : public CatalogueContentTest
{
protected:
    void SetUp() override
    {
        CatalogueContentTest::SetUp();
        FSocket = NewElement(u"1002010000541"_s, u"Stikkontakt"_s, 10, 5);
        FSocket->ArticleTaxValue = 1;
        FCable = NewElement(u"1001010000114"_s, u"Kabel"_s, 4);
        FModule = InstantCreate<TModule>(&Catalogue);
        FModule->SetNumber(u"860000000001"_s);
        FModule->SetText(u"Værelse"_s);
        FSocketLine = AddLine(FModule->GetContent(), FSocket.get(), 2);
        AddLine(FModule->GetContent(), FCable.get(), 10);
    }

    TInstantPtr<TPricedElement> FSocket;
    TInstantPtr<TPricedElement> FCable;
    TInstantPtr<TModule> FModule;
    TLine* FSocketLine = nullptr;
};

TEST_F(Module, ItsPricesAreItsContents)
{
    EXPECT_DOUBLE_EQ(FModule->ArticlePrice(), 60);
    EXPECT_DOUBLE_EQ(FModule->LabourPrice(), 10);
    EXPECT_DOUBLE_EQ(FModule->ArticleTax(), 2);
    EXPECT_FALSE(FModule->GetCanEditArticlePrice());
    EXPECT_FALSE(FModule->GetCanEditLabourPrice());
    EXPECT_EQ(FModule->GetSubjectType(), stModule);
    EXPECT_EQ(FModule->GetSubjectTypeName(), u"Modul"_s);

    FModule->SetUnitName(u"rum"_s);
    FModule->SetUnits(2);
    FModule->SetDescription(u"To stikkontakter"_s);
    EXPECT_EQ(ValueOf(FModule->GetContent(), u"UnitName"_s), u"rum"_s);
    EXPECT_EQ(FModule->GetUnitName(), u"rum"_s);
    EXPECT_EQ(FModule->Units(), 2.0);
    EXPECT_DOUBLE_EQ(FModule->ArticlePrice(), 30) << "the price of one unit of the two";
    EXPECT_DOUBLE_EQ(FModule->LabourPrice(), 5);
    EXPECT_EQ(FModule->GetContent()->Description(), u"To stikkontakter"_s);
    FModule->SetUnits(0);
    EXPECT_EQ(FModule->Units(), 1.0) << "no units read as one";
    EXPECT_DOUBLE_EQ(FModule->ArticlePrice(), 60);
}

// A line of the module shows a copy of the content and calculates through it.
TEST_F(Module, ALineTakesACopyOfTheContent)
{
    TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
    TLine* Line = AddLine(Folder.get(), FModule.get(), 2);
    ASSERT_EQ(Line->GetNodeCount(), 2);
    EXPECT_NE(Line->GetNodes(0), FSocketLine);
    EXPECT_EQ(InstantCast<TLine>(Line->GetNodes(0))->GetSubject(), FSocket.get());
    EXPECT_EQ(InstantCast<TSubjectContent>(Line->Content())->Subject(), FModule.get());
    EXPECT_DOUBLE_EQ(Folder->Price().Article().Base(), 120);
    EXPECT_DOUBLE_EQ(Folder->Price().Labour().Base(), 20);
}

// The row being typed is in no folder until it is posted. Told the folder it goes into, it
// prices as it will there, through its content too: with the folder's factors, hour price and
// time factors.
TEST_F(Module, ALineToGoIntoAFolderPricesAsItWillThere)
{
    TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
    Folder->SetLabourHourPrice(600);
    Folder->SetPersonalTimeFactor(20);
    TInstantPtr<TFolderFactor> Net = InstantCreate<TFolderFactor>();
    Net->SetScope(scArticle);
    Net->SetLevel(lvNet);
    Net->SetValue(0.8);
    Folder->AddFactor(Net);
    Folder->SetPrecision(5);
    // Per unit, the socket: 10 at 0.8 and a tax of 1 (9, rounded to the folder's 5), 5 minutes
    // at 10 a minute and 1.2; the module: twice the socket and 10 m of cable.
    const struct
    {
        TAbacusSubject* Subject;
        double Net, Labour, Minutes;
    } Cases[] = {{FSocket.get(), 10, 60, 6}, {FModule.get(), 50, 120, 12}};
    for (const auto& Case : Cases) {
        TLine* Posted = AddLine(Folder.get(), Case.Subject, 1);
        TInstantPtr<TLine> Typed = InstantCreate<TLine>();
        Typed->SetDestination(Folder.get());
        Typed->SetSubject(Case.Subject);
        for (TLine* Line : {Typed.get(), Posted}) {
            SCOPED_TRACE(Line == Posted ? "posted" : "typed");
            EXPECT_NEAR(Line->Price().Article().Net(), Case.Net, 1e-9);
            EXPECT_NEAR(Line->Price().Labour().List(), Case.Labour, 1e-9);
            EXPECT_NEAR(Line->Price().Time().List(), Case.Minutes, 1e-9);
        }
    }
}

// The socket's price changes without a notice to anyone (as a new current article does): the
// module's content keeps its calculated price until a line of the module turns dirty, which
// invalidates the whole content and not its folder alone.
TEST_F(Module, ADirtyLineOfTheModuleRecalculatesItsContent)
{
    TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
    TLine* Line = AddLine(Folder.get(), FModule.get(), 1);
    EXPECT_DOUBLE_EQ(FModule->ArticlePrice(), 60);
    EXPECT_DOUBLE_EQ(Folder->Price().Article().Base(), 60);

    FSocket->ArticlePriceValue = 20;
    EXPECT_DOUBLE_EQ(FModule->ArticlePrice(), 60);
    Line->SetQuantity(3);
    EXPECT_DOUBLE_EQ(FModule->ArticlePrice(), 80);
    EXPECT_FALSE(FModule->GetContent()->GetIsDirty());
}

// Quantities stated for a number of units are scaled to the line's units and rounded to
// hundredths, halves to the even hundredth.
TEST_F(Module, ScaledContentStatesTheQuantitiesForTheLinesUnits)
{
    struct TCase
    {
        double Units, Quantity, LineUnits, Scaled;
    };
    const TCase Cases[] = {
        {2, 3, 4, 6}, {1, 3, 4, 3}, {0, 3, 4, 3}, {8, 1, 1, 0.12}, {8, 3, 1, 0.38}, {3, 1, 1, 0.33},
    };
    for (const TCase& Case : Cases) {
        FModule->SetUnits(Case.Units);
        FSocketLine->SetQuantity(Case.Quantity);
        TInstantPtr<TAbacusFolder> Copy = FModule->CreateScaledContent(Case.LineUnits);
        ASSERT_EQ(Copy->GetNodeCount(), 2);
        EXPECT_DOUBLE_EQ(Copy->GetNodes(0)->GetQuantity(), Case.Scaled) << "units " << Case.Units;
        EXPECT_DOUBLE_EQ(Copy->GetQuantity(), Case.LineUnits);
        EXPECT_EQ(ValueOf(Copy.get(), u"Units"_s).toDouble(), Case.Units <= 1 ? Case.Units : Case.LineUnits);
        EXPECT_DOUBLE_EQ(FSocketLine->GetQuantity(), Case.Quantity) << "the module's own content stays";
    }
    TInstantPtr<TPricedElement> Plain = NewElement(u"1001010000107"_s, u"Kabel"_s);
    EXPECT_FALSE(Plain->CreateScaledContent(2)) << "an element without content has none";
}

} // namespace
