/*
 * Works out list price, discount and net price from the plain fields and stores nothing. An own
 * net price outranks an own discount rate, which outranks the group's discount, and the ignore
 * option overrides them all. Price and NetPriceFor build on the effective values, whereas
 * DiscountRateFor falls back to the own DiscountRate alone.
 */
#include "Common/Model/suppliers/PricingTerms.h"

#include "foundation/utils/Utility.h"

double TPricingTerms::EffectiveListPrice() const
{
    if (ListPrice != 0)
        return ListPrice;
    return HasArticle ? ArticlePackagePrice : 0;
}

double TPricingTerms::EffectiveDiscountRate() const
{
    if (IgnoreDiscount)
        return 0;
    if (NetPrice != 0) {
        const double List = EffectiveListPrice();
        // A list price of 200 and a net price of 150 give 25.
        return List == 0 ? 0 : RoundDecimals((List - NetPrice) / List * 100, 2);
    }
    if (DiscountRate != 0)
        return DiscountRate;
    if (!HasArticle || !HasDiscountGroup)
        return 0;
    return GroupDiscount;
}

double TPricingTerms::EffectiveNetPrice() const
{
    if (IgnoreDiscount)
        return EffectiveListPrice();
    if (NetPrice != 0)
        return NetPrice;
    return RoundDecimals(EffectiveListPrice() * (1 - EffectiveDiscountRate() / 100), 2);
}

double TPricingTerms::Price() const
{
    const double Net = EffectiveNetPrice();
    return RoundDecimals(HasArticle ? Net / ArticlePackageQuantity : Net, 2);
}

double TPricingTerms::NetPriceFor(double P) const
{
    if (IgnoreDiscount)
        return P;
    if (NetPrice != 0)
        return Price();
    return (100 - EffectiveDiscountRate()) * P / 100;
}

double TPricingTerms::DiscountRateFor(double P) const
{
    if (IgnoreDiscount)
        return 0;
    if (NetPrice != 0)
        return P == 0 ? 0 : 100 - Price() * 100 / P;
    return DiscountRate;
}
