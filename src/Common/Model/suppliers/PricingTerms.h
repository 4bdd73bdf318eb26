#pragma once

// What the effective values of a user's own price for one product at one supplier are worked
// out from: the pricing's own values (0 where it has none), the supplier's article and its
// discount group, and the "ignore discount" option.
struct TPricingTerms
{
    double ListPrice = 0;
    double NetPrice = 0;
    double DiscountRate = 0;
    bool HasArticle = false;
    double ArticlePackagePrice = 0;
    // The article's effective package quantity.
    double ArticlePackageQuantity = 1;
    bool HasDiscountGroup = false;
    double GroupDiscount = 0;
    bool IgnoreDiscount = false;

    // Own list price, else the article's package price, else 0.
    double EffectiveListPrice() const;
    // In percent, to two decimals where it follows from an own net price.
    double EffectiveDiscountRate() const;
    // Per package, to two decimals.
    double EffectiveNetPrice() const;
    // Per unit of the article, to two decimals.
    double Price() const;
    // What the pricing makes of the list price P of one unit.
    double NetPriceFor(double P) const;
    // The discount in percent that the pricing gives on P; 0 for a P of 0.
    double DiscountRateFor(double P) const;
};
