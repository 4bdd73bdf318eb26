/*
 * Keeps one program-wide lookup function, empty until installed; LookupDiscountGroup then answers
 * false and leaves Group as it was.
 */
#include "ui/project/dialogs/DiscountGroupLookup.h"

namespace {

TDiscountGroupLookup& Installed()
{
    static TDiscountGroupLookup Lookup;
    return Lookup;
}

} // namespace

void InstallDiscountGroupLookup(TDiscountGroupLookup Lookup)
{
    Installed() = std::move(Lookup);
}

bool HasDiscountGroupLookup()
{
    return bool(Installed());
}

bool LookupDiscountGroup(QWidget* Parent, TInstantPtr<TDiscountGroup>& Group)
{
    return Installed() && Installed()(Parent, Group);
}
