#pragma once

// The factors of products, labour, discount groups and article prices, declared with their
// scope and stored attributes; their behaviour comes with those classes.
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Model/project/SubjectReference.h"
#include "platform/persistence/InstantReference.h"

class TProduct;

// A factor of one product, on a folder.
class TProductFactor : public TFactor
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // The product is looked for among the local subjects of the folder's project first.
    TProductFactor();

    TInstantObject* GetContext() const override;
    TAbacusScope GetScope() const override { return scArticle; }
    // The product itself, or any product with the same number (a project's local copy).
    bool MatchesContext(const TInstantObject* Object) const override;
    void SetContext(TInstantObject* Object) override;

    TProduct* Product() const;
    // The product's id, '' without one; setting it names the product without loading it.
    QString ProductId() const { return FProduct.ObjectId(); }
    void SetProductId(const QString& Id);

private:
    // Mutable: reading the product loads it on first use.
    mutable TSubjectReference FProduct{this, "Product", "TProduct"};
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
