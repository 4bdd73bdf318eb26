#include "Common/Model/catalogue/CatalogueItems.h"

#include "Common/Model/catalogue/UrlTemplate.h"
#include "foundation/utils/Utility.h"

using namespace Qt::StringLiterals;

namespace {

QStringList MacroValuesOf(TAbacusSubject* Subject)
{
    return {u"ProductNumber="_s + (Subject ? Subject->GetNumber() : QString())};
}

} // namespace

void TArticle::SetPackageQuantity(double Value)
{
    TArticlePackage Changed = Package();
    Changed.SetPackageQuantity(Value);
    SetPackage(Changed);
}

void TArticle::SetEffectivePackageQuantity(double Value)
{
    TArticlePackage Changed = Package();
    Changed.SetEffectivePackageQuantity(Value);
    SetPackage(Changed);
}

void TArticle::SetPackage(const TArticlePackage& Package)
{
    FPackageQuantity.SetValue(this, Package.PackageQuantity);
    FCustomPackageQuantity.SetValue(this, Package.CustomPackageQuantity);
}

void TArticle::AcceptPackagePrice()
{
    FAcceptedPackagePriceMin.SetValue(this, PackagePrice());
    FAcceptedPackagePriceMax.SetValue(this, PackagePrice());
}

void TArticle::ClearAcceptedPackagePrice()
{
    FAcceptedPackagePriceMin.SetValue(this, 0);
    FAcceptedPackagePriceMax.SetValue(this, 0);
}

bool TArticle::IsPackagePriceAccepted() const
{
    return ::IsPackagePriceAccepted(FAcceptedPackagePriceMin.Value(), FAcceptedPackagePriceMax.Value(),
                                    PackagePrice());
}

void TTaxes::SetCombined(double Value)
{
    if (Value == Tax2())
        return;
    Clear();
    SetTax2(Value);
}

void TTaxes::Clear()
{
    for (TInstantFloat* Tax : {&FTax1, &FTax2, &FTax3, &FTax4, &FTax5})
        Tax->SetValue(this, 0);
}

bool TTradeGroup::IsSubGroup() const
{
    bool Ok = false;
    const int Number = Code().toInt(&Ok);
    return (Ok ? Number : 0) % 100 != 0;
}

QString TWebLink::BuildUrl(TAbacusSubject* Subject) const
{
    return ExpandMacros(Url(), MacroValuesOf(Subject));
}

QString TWebLink::BuildUrlFor(TAbacusSubject* Subject, const QString& Text) const
{
    return ::BuildUrlFor(Url(), Text, MacroValuesOf(Subject));
}

QString TWebLink::MakeStarText(const QString& Address) const
{
    return ::MakeStarText(Url(), Address);
}

void TImageLink::Initialize()
{
    TAbacusObject::Initialize();
    SetId(NewGuidText());
}
