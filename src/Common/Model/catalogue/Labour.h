#pragma once

#include "Common/Model/catalogue/Element.h"

// A labour item: minutes (or a work price) of work.
class TLabour : public TElement
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantBoolean FIsWorkPrice{this, "IsWorkPrice"};
    TInstantReference FLabourGroup{this, "LabourGroup", "TLabourGroup"};
    TInstantFloat FPrice{this, "Price"};
    TInstantReference FProduct{this, "Product", "TProduct"};
};
