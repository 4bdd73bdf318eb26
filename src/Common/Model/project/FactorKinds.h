#pragma once

// The factors of products, labour, discount groups and article prices, declared with their
// scope and stored attributes; their behaviour comes with those classes.
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Model/project/SubjectReference.h"
#include "Common/Model/suppliers/StoredHold.h"
#include "platform/persistence/InstantReference.h"

class TArticlePricing;
class TDiscountGroup;
class TProduct;
class TSupplier;

// A factor of one product, on a folder.
class TProductFactor : public TFactor
{
    Q_GADGET
    INSTANT_OBJECT

public:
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
    // Local subjects of the folder's project first, then the catalogue.
    class TProductReference final : public TSubjectReference
    {
    public:
        using TSubjectReference::TSubjectReference;
        int GetSearchScope() override { return ScopeLocal | ScopeCatalogue; }
        TProject* GetProject() override { return FindProjectAbove(Owner()); }
    };

    // Mutable: reading the product loads it on first use.
    mutable TProductReference FProduct{this, "Product", "TProduct"};
};

// A labour factor of the labour summary.
class TLabourFactor : public TFactor
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusScope GetScope() const override { return scLabour; }
};

// A folder's factor for a supplier or one of its discount groups, named by supplier number and
// discount code (empty for the whole supplier) and resolved on first use. A factor whose
// supplier or group no longer exists is missing: it has no context and so matches nothing.
class TDiscountGroupFactor : public TFactor
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString DiscountCode READ DiscountCode WRITE SetDiscountCode)
    Q_PROPERTY(QString SupplierId READ SupplierId WRITE SetSupplierId)

public:
    TDiscountGroupFactor();
    ~TDiscountGroupFactor() override;
    TAbacusScope GetScope() const override { return scArticle; }
    // None when missing; else the discount group, or the supplier without one.
    TInstantObject* GetContext() const override;
    // A discount group or a supplier; anything else is ignored.
    void SetContext(TInstantObject* Object) override;
    QString GetContextCaption() const override;
    QString GetKindText() const override;

    const QString& DiscountCode() const { return FDiscountCode.Value(); }
    void SetDiscountCode(const QString& Value);
    const QString& SupplierId() const { return FSupplierId.Value(); }
    void SetSupplierId(const QString& Value);
    // The user's supplier of SupplierId; none without a number.
    TSupplier* Supplier() const;
    void SetSupplier(TSupplier* Value);
    // The supplier's stored group of exactly DiscountCode; none without a code.
    TDiscountGroup* DiscountGroup() const;
    void SetDiscountGroup(TDiscountGroup* Value);
    bool IsMissing() const { return FMissing; }

protected:
    void Finalize() override;

private:
    friend class TDiscountGroup;
    void Forget(bool Supplier);

    // The group whose own factor this is: not counted, as that group holds the factor and
    // lets it know when it goes.
    TDiscountGroup* FOwnGroup = nullptr;
    mutable TStoredHold<TSupplier> FResolvedSupplier;
    mutable TStoredHold<TDiscountGroup> FResolvedGroup;
    mutable bool FMissing = false;
    TInstantString FDiscountCode{this, "DiscountCode", 0};
    TInstantString FSupplierId{this, "SupplierId", 0};
};

// The net factor of an article price the user agreed: what the pricing makes of a list price,
// times a multiplier. Never stored.
class TArticleDiscountFactor : public TFactor
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // A new factor of Pricing at the net level, with the multiplier 1.
    static TInstantPtr<TArticleDiscountFactor> CreateFor(TArticlePricing* Pricing);
    TArticleDiscountFactor();
    ~TArticleDiscountFactor() override;
    TAbacusScope GetScope() const override { return scArticle; }
    // The pricing's net price for X, times the multiplier; raises without a pricing.
    double Multiply(double X) const override;
    TInstantPtr<TAbacusFactor> CloneMultiplied(double X) const override;
    void Assign(const TInstantObject& Source) override;
    // The pricing's discount on P divided by the multiplier; 0 for a multiplier of 0.
    double DiscountFor(double P) const;
    // The product id of the pricing; "Ukendt" without one.
    QString GetKindText() const override;
    TArticlePricing* Pricing() const { return FPricing.get(); }
    double Multiplier() const { return FMultiplier; }

protected:
    void Finalize() override;

private:
    TInstantPtr<TArticlePricing> FPricing;
    double FMultiplier = 1.0;
};
