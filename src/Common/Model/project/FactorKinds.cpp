/*
 * Ties a factor to one product through a reference, which can be set from an object or from an id
 * alone, and decides when another object counts as that same product.
 */
#include "Common/Model/project/FactorKinds.h"

#include "Common/Model/catalogue/Subjects.h"

using namespace Qt::StringLiterals;

TInstantObject* TProductFactor::GetContext() const
{
    return Product();
}

bool TProductFactor::MatchesContext(const TInstantObject* Object) const
{
    if (TFactor::MatchesContext(Object))
        return true;
    // The number is read through the subject base, which is not const.
    auto* Other = InstantCast<TProduct>(const_cast<TInstantObject*>(Object));
    // A different object for the same product still matches, since the numbers are compared. If
    // either side has no product, there is no match.
    TProduct* Own = Product();
    return Other && Own && Other->GetNumber() == Own->GetNumber();
}

void TProductFactor::SetContext(TInstantObject* Object)
{
    // An object that is not a TProduct is cast to null and so clears the reference.
    FProduct.SetValue(InstantCast<TProduct>(Object));
}

TProduct* TProductFactor::Product() const
{
    return InstantCast<TProduct>(FProduct.Value());
}

void TProductFactor::SetProductId(const QString& Id)
{
    FProduct.ReferenceObject(u"TProduct"_s, Id);
}
