/*
 * Checks the price arithmetic of TPricingTerms and the package rules of TArticlePackage on plain
 * values, with no database or application state behind them. Two of the tests are tables: a row
 * holds the inputs and the results expected from them, and one loop runs the rows and reports
 * which one failed. The quantity test instead works on one object whose state carries from step to
 * step, so its lines depend on their order.
 */
#include "Common/Model/suppliers/PricingTerms.h"
#include "Common/Model/suppliers/ArticlePackage.h"

#include <gtest/gtest.h>

namespace {

TEST(PricingTerms, EffectiveValuesFollowOwnPriceRateGroupAndTheIgnoreOption)
{
    struct TCase
    {
        const char* Name;
        TPricingTerms Terms;
        // P is the unit list price handed to NetPriceFor and DiscountRateFor. In the first row 150
        // net against a list of 200 gives a rate of 25, 150 for a package of 10 gives 15 a unit,
        // and 15 against P = 20 gives 25 again.
        double Rate, Net, Price, P, NetForP, RateForP;
    };
    // Terms: own list, own net, own rate, has article, package price, package quantity,
    // has group, group discount, ignore discount.
    const TCase Cases[] = {
        {"own net price", {200, 150, 0, true, 180, 10, true, 35, false}, 25, 150, 15, 20, 15, 25},
        {"own net price, ignored", {200, 150, 0, true, 180, 10, true, 35, true}, 0, 200, 20, 20, 20, 0},
        {"own rate", {0, 0, 12.5, true, 80, 1, true, 35, false}, 12.5, 70, 70, 80, 70, 12.5},
        {"own rate, ignored", {0, 0, 12.5, true, 80, 1, true, 35, true}, 0, 80, 80, 80, 80, 0},
        // Without an own rate the pricing's factor reports no discount of its own.
        {"group only", {0, 0, 0, true, 100, 4, true, 35, false}, 35, 65, 16.25, 25, 16.25, 0},
        {"group only, ignored", {0, 0, 0, true, 100, 4, true, 35, true}, 0, 100, 25, 25, 25, 0},
        {"no article", {50, 0, 0, false, 0, 1, true, 35, false}, 0, 50, 50, 50, 50, 0},
        {"article without group", {0, 0, 0, true, 60, 2, false, 0, false}, 0, 60, 30, 30, 30, 0},
        {"own net price without list price",
         {0, 40, 0, false, 0, 1, false, 0, false},
         0,
         40,
         40,
         50,
         40,
         20},
        {"rounded to cents",
         {99.99, 66.66, 0, true, 99.99, 3, true, 10, false},
         33.33,
         66.66,
         22.22,
         33.33,
         22.22,
         100 - 22.22 * 100 / 33.33},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_DOUBLE_EQ(C.Terms.EffectiveDiscountRate(), C.Rate);
        EXPECT_DOUBLE_EQ(C.Terms.EffectiveNetPrice(), C.Net);
        EXPECT_DOUBLE_EQ(C.Terms.Price(), C.Price);
        EXPECT_DOUBLE_EQ(C.Terms.NetPriceFor(C.P), C.NetForP);
        // This rate is not rounded, unlike the effective one: the last row expects 33.33 there,
        // but the full 33.333... here.
        EXPECT_DOUBLE_EQ(C.Terms.DiscountRateFor(C.P), C.RateForP);
    }
}

// The rate divides by the list price, so a list of 0 must give 0 even though an own net price is
// set.
TEST(PricingTerms, AListPriceOfZeroGivesNoRate)
{
    const TPricingTerms Terms{200, 150, 0, true, 180, 10, true, 35, false};
    EXPECT_EQ(Terms.DiscountRateFor(0), 0);
    const TPricingTerms NoList{0, 40, 0, true, 0, 1, false, 0, false};
    EXPECT_EQ(NoList.EffectiveDiscountRate(), 0);
}

TEST(ArticlePackage, QuantitiesReadAndChangeAsTheArticleKeepsThem)
{
    TArticlePackage Package;
    EXPECT_EQ(Package.EffectivePackageQuantity(), 1) << "a stored 0 reads 1";
    Package = {10, 4};
    EXPECT_EQ(Package.EffectivePackageQuantity(), 4);
    Package.SetEffectivePackageQuantity(10);
    EXPECT_EQ(Package.CustomPackageQuantity, 0) << "the supplier's quantity clears the own one";
    // 6 differs from the supplier's 10, so it is kept as the own quantity.
    Package.SetEffectivePackageQuantity(6);
    EXPECT_EQ(Package.CustomPackageQuantity, 6);
    Package.SetPackageQuantity(1);
    EXPECT_EQ(Package.CustomPackageQuantity, 6) << "1 keeps the own quantity";
    Package.SetPackageQuantity(12);
    EXPECT_EQ(Package.CustomPackageQuantity, 0);
    // The own quantity was cleared by the 12 above, so this 0 reaches the supplier's quantity.
    Package.SetEffectivePackageQuantity(0);
    EXPECT_EQ(Package.PackageQuantity, 0) << "0 without an own quantity clears the supplier's";
    EXPECT_EQ(Package.EffectivePackageQuantity(), 1);
}

TEST(ArticlePackage, AcceptedPriceRange)
{
    struct TCase
    {
        double Min, Max, Price;
        bool Accepted;
    };
    // A limit of 0 leaves its side open and both bounds belong to the range, but two zeros accept
    // nothing.
    const TCase Cases[] = {
        {0, 0, 150, false},     {100, 0, 150, true}, {100, 0, 99, false},   {100, 200, 200, true},
        {100, 200, 201, false}, {0, 120, 50, true},  {150, 150, 150, true},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(IsPackagePriceAccepted(C.Min, C.Max, C.Price), C.Accepted)
            << C.Min << " " << C.Max << " " << C.Price;
}

} // namespace
