/*
 * Checks the arithmetic and naming rules of small catalogue classes: taxes, trade groups,
 * articles, web links, image links and environment types. The objects are made in memory, given
 * values through their setters and asked for derived results, without a database being opened.
 * Several tests change one object step by step, so the order of their lines matters.
 */
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/catalogue/Subjects.h"
#include "platform/persistence/InstantObject.h"

using namespace Qt::StringLiterals;

namespace {

using CatalogueItems = ModelFolderTest;

// Starts with taxes 1 and 2, so the total is 3 while the combined amount is the second tax alone,
// 2. Setting that same 2 again changes nothing. Setting 5 clears the other taxes, including the
// 0.5 in the fourth, and leaves 0, 5, 0, 0, 0.
TEST_F(CatalogueItems, TaxesAddUpAndCombineIntoTheSecond)
{
    TInstantPtr<TTaxes> Taxes = InstantCreate<TTaxes>();
    Taxes->SetTax1(1);
    Taxes->SetTax2(2);
    EXPECT_EQ(Taxes->Total(), 3);
    EXPECT_EQ(Taxes->Combined(), 2);
    Taxes->SetCombined(2);
    EXPECT_EQ(Taxes->Tax1(), 1) << "the amount it already has keeps the other taxes";
    Taxes->SetTax4(0.5);
    Taxes->SetCombined(5);
    EXPECT_EQ(QList<double>({Taxes->Tax1(), Taxes->Tax2(), Taxes->Tax3(), Taxes->Tax4(), Taxes->Tax5()}),
              QList<double>({0, 5, 0, 0, 0}));
    EXPECT_EQ(Taxes->Total(), 5);
}

// A code is a sub-group when its number leaves a remainder after division by 100: 1010 leaves 10
// and 99 leaves 99, while 1000, 0100 and 0 leave nothing. A code without a number, or an empty
// one, is no sub-group.
TEST_F(CatalogueItems, WholeHundredsAreMainTradeGroups)
{
    const std::pair<QString, bool> Cases[] = {
        {u"1000"_s, false}, {u"1010"_s, true}, {u"0100"_s, false}, {u"0"_s, false},
        {u"El"_s, false},   {u"99"_s, true},   {QString(), false},
    };
    TInstantPtr<TTradeGroup> Group = InstantCreate<TTradeGroup>();
    for (const auto& [Code, SubGroup] : Cases) {
        Group->SetCode(Code);
        EXPECT_EQ(Group->IsSubGroup(), SubGroup) << Code.toStdString();
    }
}

TEST_F(CatalogueItems, ArticlesPriceOneUnitOfTheirPackage)
{
    TInstantPtr<TArticle> Article = InstantCreate<TArticle>();
    Article->SetPackagePrice(120);
    EXPECT_EQ(Article->PackageQuantity(), 1) << "a stored 0 reads 1";
    EXPECT_EQ(Article->Price(), 120);
    Article->SetPackageQuantity(10);
    // The effective quantity, not the package's own, divides the price: 120 / 4 = 30. It counts as
    // custom only while it differs from the package quantity of 10.
    Article->SetEffectivePackageQuantity(4);
    EXPECT_TRUE(Article->HasCustomPackageQuantity());
    EXPECT_EQ(Article->Price(), 30);
    Article->SetEffectivePackageQuantity(10);
    EXPECT_FALSE(Article->HasCustomPackageQuantity());
    // Setting the unit price works backwards through the quantity: 15 * 10 = 150 for the package.
    Article->SetPrice(15);
    EXPECT_EQ(Article->PackagePrice(), 150);
    Article->SetStockAvailability(200);
    EXPECT_EQ(Article->StockAvailability(), 72);

    EXPECT_FALSE(Article->IsPackagePriceAccepted()) << "no range set";
    // Accepts the price as it stands, 150. The later 151 is already outside what was accepted, and
    // clearing brings back the state with no range.
    Article->AcceptPackagePrice();
    EXPECT_TRUE(Article->IsPackagePriceAccepted());
    Article->SetPackagePrice(151);
    EXPECT_FALSE(Article->IsPackagePriceAccepted());
    Article->ClearAcceptedPackagePrice();
    EXPECT_FALSE(Article->IsPackagePriceAccepted());
}

TEST_F(CatalogueItems, WebLinksBuildTheAddressOfASubjectsPage)
{
    TInstantPtr<TWebLink> Link = InstantCreate<TWebLink>();
    EXPECT_TRUE(Link->IsEmpty());
    // The placeholder takes six characters from the eighth on, counted from 1: 0123456789012 gives
    // 789012. The asterisk marks the place of a search text.
    Link->SetUrl(u"https://x/{ProductNumber(8,6)}?q=*"_s);
    EXPECT_FALSE(Link->IsEmpty());
    TInstantPtr<TProduct> Product = InstantCreate<TProduct>();
    Product->SetNumber(u"0123456789012"_s);
    // Without a search text the asterisk stays in the address.
    EXPECT_EQ(Link->BuildUrl(Product.get()), u"https://x/789012?q=*"_s);
    EXPECT_EQ(Link->BuildUrlFor(Product.get(), QString()), QString());
    // Asterisks in the search text are dropped before it takes the place of the one in the
    // address. An empty text gives no address at all, and a text that is itself a web address is
    // answered as it is.
    EXPECT_EQ(Link->BuildUrlFor(Product.get(), u"ka*bel"_s), u"https://x/789012?q=kabel"_s);
    EXPECT_EQ(Link->BuildUrlFor(Product.get(), u"https://y"_s), u"https://y"_s);
}

TEST_F(CatalogueItems, ANewImageLinkGetsAGuid)
{
    TInstantPtr<TImageLink> First = InstantCreate<TImageLink>();
    TInstantPtr<TImageLink> Second = InstantCreate<TImageLink>();
    // The Id is there as soon as the object is made. Its 32 characters are the length of a GUID's
    // digits without dashes or braces.
    EXPECT_EQ(First->Id().size(), 32);
    EXPECT_NE(First->Id(), Second->Id());
}

TEST_F(CatalogueItems, EnvironmentTypesCombineTheirMediumSurcharges)
{
    struct Case
    {
        double Personal, Indirect, Workplace, Factor;
    };
    const Case Cases[] = {{5, 10, 3, 1.185}, {0, 0, 0, 1.0}, {10, 20, 0, 1.32}, {-10, 0, 5, 0.95}};
    for (const Case& C : Cases) {
        TInstantPtr<TEnvironmentType> Type = InstantCreate<TEnvironmentType>();
        Type->SetPersonalFactor(C.Personal);
        Type->SetIndirectFactorMedium(C.Indirect);
        Type->SetWorkplaceFactorMedium(C.Workplace);
        // The low and high values are set far from the medium ones, so a factor that picked up one
        // of them would miss the expected result clearly.
        Type->SetIndirectFactorLow(40);
        Type->SetIndirectFactorHigh(50);
        Type->SetWorkplaceFactorLow(60);
        Type->SetWorkplaceFactorHigh(70);
        EXPECT_NEAR(Type->TotalFactor(), C.Factor, 1e-12)
            << C.Personal << "/" << C.Indirect << "/" << C.Workplace;
        EXPECT_NEAR(TEnvironmentType::FactorOf(Type.get()), C.Factor, 1e-12);
        EXPECT_NEAR(Type->TotalAdditionPercentage(), (C.Factor - 1) * 100, 1e-9);
        EXPECT_NEAR(TEnvironmentType::TotalAdditionPercentageOf(C.Personal, C.Indirect, C.Workplace),
                    (C.Factor - 1) * 100, 1e-9);
        EXPECT_TRUE(TEnvironmentType::HasFactors(*Type, C.Personal, C.Indirect, C.Workplace));
        // A difference of 0.001 is already too much for a match.
        EXPECT_FALSE(TEnvironmentType::HasFactors(*Type, C.Personal, C.Indirect, C.Workplace + 0.001));
        EXPECT_FALSE(TEnvironmentType::HasFactors(*Type, C.Personal, 40, C.Workplace))
            << "the low value is no match";
    }
    EXPECT_NEAR(TEnvironmentType::AdditionPercentage(1.185), 18.5, 1e-9);
}

TEST_F(CatalogueItems, AnEnvironmentTypeIsNamedByCategoryAndName)
{
    // A default-constructed QLocale is a copy of the current default. It is kept to be put back at
    // the end, because the default locale is shared by the whole process.
    const QLocale Previous;
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    TInstantPtr<TEnvironmentType> Type = InstantCreate<TEnvironmentType>();
    Type->SetName(u"B"_s);
    Type->SetPersonalFactor(5);
    Type->SetIndirectFactorMedium(10);
    Type->SetWorkplaceFactorMedium(3);
    // With no category the name stands alone, without a leading comma.
    EXPECT_EQ(Type->FullName(), u"B"_s);
    EXPECT_EQ(Type->Caption(), u"B"_s);
    Type->SetCategory(u"A"_s);
    EXPECT_EQ(Type->FullName(), u"A, B"_s);
    EXPECT_EQ(Type->Caption(), u"A, B"_s);
    // The factor of 5, 10 and 3 percent is 1.185. Its decimal sign follows the default locale at
    // the time of the call, so the same object gives a comma here and a point after the switch
    // below.
    EXPECT_EQ(Type->FullNameAndFactor(), u"A, B  [1,185]"_s);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Type->FullNameAndFactor(), u"A, B  [1.185]"_s);
    QLocale::setDefault(Previous);
}

} // namespace
