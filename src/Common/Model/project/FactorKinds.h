#pragma once

// The factors of products, labour, discount groups and article prices, declared with their
// scope and stored attributes; their behaviour comes with those classes.
#include "Common/Model/project/BusinessFactors.h"
#include "platform/persistence/InstantReference.h"

// A factor of one product, on a folder.
class TProductFactor : public TFactor
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusScope GetScope() const override { return scArticle; }

private:
    TInstantReference FProduct{this, "Product", "TProduct"};
};

// A labour factor of the labour summary.
class TLabourFactor : public TFactor
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusScope GetScope() const override { return scLabour; }
};

// A folder's factor for a supplier or one of its discount groups.
class TDiscountGroupFactor : public TFactor
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusScope GetScope() const override { return scArticle; }

private:
    TInstantString FDiscountCode{this, "DiscountCode", 0};
    TInstantString FSupplierId{this, "SupplierId", 0};
};

// The net factor of an article price the user agreed; never stored.
class TArticleDiscountFactor : public TFactor
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusScope GetScope() const override { return scArticle; }
};
