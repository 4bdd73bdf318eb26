/*
 * Decides when the supplier's package quantity and the user's own replace or clear each other, and
 * checks a package price against two bounds.
 */
#include "Common/Model/suppliers/ArticlePackage.h"

void TArticlePackage::SetPackageQuantity(double Value)
{
    PackageQuantity = Value;
    if (Value != 0 && Value != 1)
        CustomPackageQuantity = 0;
}

void TArticlePackage::SetEffectivePackageQuantity(double Value)
{
    // With PackageQuantity 0, entering 1 equals the value read and clears the user's own quantity.
    if (Value == ReadPackageQuantity())
        CustomPackageQuantity = 0;
    else if (Value == 0 && CustomPackageQuantity == 0)
        PackageQuantity = 0;
    else
        CustomPackageQuantity = Value;
}

bool IsPackagePriceAccepted(double Min, double Max, double PackagePrice)
{
    if (Min <= 0 && Max <= 0)
        return false;
    return Min <= PackagePrice && (Max == 0 || PackagePrice <= Max);
}
