// What a product tells about itself beside its prices: its picture, its discount group's
// caption and its mounting texts (declared in Product.h).
#include "Common/Model/catalogue/Product.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"

using namespace Qt::StringLiterals;

// Answers from what the product is tied to: the picture comes from its articles, the caption from
// its discount group and the mounting texts from the end of the provider chain. The mounting
// setters write the product's own fields, and do so only without a provider, when that chain ends
// at the product itself.
QString TProduct::GetImageUrl()
{
    for (int I = 0, N = GetArticleCount(); I < N; ++I)
        if (QString Url = GetArticle(I)->GetImageUrl(); !Url.isEmpty())
            return Url;
    return {};
}

QString TProduct::GetDiscountGroupCaption()
{
    const TInstantPtr<TDiscountGroup> Group = GetDiscountGroup();
    if (!Group)
        return {};
    const TSupplier* Supplier = Group->Supplier();
    // A group without a supplier still gets the separator, as in ", Cables".
    return u"%1, %2"_s.arg(Supplier ? Supplier->ShortName() : QString(), Group->Caption());
}

QString TProduct::MountingInstructions()
{
    TProduct* Final = GetFinalAssemblyProvider();
    return Final->FMountingInstructions.Value();
}

void TProduct::SetMountingInstructions(const QString& Value)
{
    // The test is for a named provider, so the value is dropped even when that provider is gone.
    if (!HasAssemblyProvider())
        FMountingInstructions.SetValue(this, Value);
}

QString TProduct::MountingRequirements()
{
    TProduct* Final = GetFinalAssemblyProvider();
    return Final->FMountingRequirements.Value();
}

void TProduct::SetMountingRequirements(const QString& Value)
{
    if (!HasAssemblyProvider())
        FMountingRequirements.SetValue(this, Value);
}
