#pragma once

// The stored package quantities of an article and how they read and change.
struct TArticlePackage
{
    double PackageQuantity = 0;
    // The user's own quantity; 0 uses PackageQuantity.
    double CustomPackageQuantity = 0;

    // PackageQuantity, 1 when it is 0.
    double ReadPackageQuantity() const { return PackageQuantity == 0 ? 1 : PackageQuantity; }
    double EffectivePackageQuantity() const
    {
        return CustomPackageQuantity != 0 ? CustomPackageQuantity : ReadPackageQuantity();
    }
    // A quantity other than 0 and 1 drops the user's own.
    void SetPackageQuantity(double Value);
    // The supplier's quantity clears the user's own; 0 without an own quantity clears the
    // supplier's; anything else becomes the user's own.
    void SetEffectivePackageQuantity(double Value);
};

// Whether the package price lies in the range the user accepted; False when no bound is set.
// A maximum of 0 has no upper bound.
bool IsPackagePriceAccepted(double Min, double Max, double PackagePrice);
