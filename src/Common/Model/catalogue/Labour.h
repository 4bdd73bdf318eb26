#pragma once

#include "Common/Model/catalogue/Element.h"

// A labour item: minutes (or a work price) of work.
class TLabour : public TElement
{
    Q_GADGET
    INSTANT_OBJECT

public:
    bool GetIsWorkPrice() override { return FIsWorkPrice.Value(); }
    void SetIsWorkPrice(bool Value) { FIsWorkPrice.SetValue(this, Value); }

private:
    TInstantBoolean FIsWorkPrice{this, "IsWorkPrice"};
    TInstantReference FLabourGroup{this, "LabourGroup", "TLabourGroup"};
    TInstantFloat FPrice{this, "Price"};
    TInstantReference FProduct{this, "Product", "TProduct"};
};
