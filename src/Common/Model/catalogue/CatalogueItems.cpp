#include "Common/Model/catalogue/CatalogueItems.h"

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
        Tax->SetValue(0);
}

bool TTradeGroup::IsSubGroup() const
{
    bool Ok = false;
    const int Number = Code().toInt(&Ok);
    return (Ok ? Number : 0) % 100 != 0;
}
