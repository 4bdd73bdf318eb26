#pragma once

#include "Common/AbacusObject.h"
#include "Common/AbacusValues.h"
#include "Common/Model/suppliers/PricingTerms.h"
#include "platform/persistence/InstantReference.h"

#include <cstdint>

class TAbacusFactor;
class TAbacusFolder;
class TArticle;
class TArticleDiscountFactor;
class TDiscountGroupFactor;
class TProduct;
class TSupplier;

// Whether the user's preference "ignore discount" is on.
bool DiscountsIgnored();

// A discount group as a data provider publishes it; its Id is the group number.
class TDiscountGroupDefinition : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }

private:
    TInstantString FText{this, "Text", 100};
};

// The user's discount on one group of a supplier; Id is supplier number, "-", group number.
class TDiscountGroup : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double Discount READ Discount WRITE SetDiscount)
    Q_PROPERTY(QString GroupNumber READ GroupNumber WRITE SetGroupNumber)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    TDiscountGroup();
    ~TDiscountGroup() override;
    double Discount() const { return FDiscount.Value(); }
    // The factor, once made, follows at once.
    void SetDiscount(double Value);
    const QString& GroupNumber() const { return FGroupNumber.Value(); }
    QString GetDiscountCode() const { return GroupNumber(); }
    void SetGroupNumber(const QString& Value) { FGroupNumber.SetValue(this, Value); }
    TInstantReference& SupplierReference() { return FSupplier; }
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    QString Caption() const override { return Text(); }

    // The supplier, read on first use; none without one.
    TSupplier* Supplier();
    // The supplier as Supplier finds it, but not kept by a group not holding it yet: the
    // supplier keeps its default group, which must not keep the supplier.
    TInstantPtr<TSupplier> PeekSupplier();
    // The supplier's number; empty without a supplier.
    QString SupplierId() const { return FSupplier.ObjectId(); }
    // The supplier's number followed directly by the group number; the group number alone
    // without a supplier.
    QString Number() const { return SupplierId() + GroupNumber(); }
    // The group number through the supplier's group mask; empty without a supplier.
    QString DisplayGroupNumber();
    // The supplier's shown number, "-" and the shown group number.
    QString DisplayCode();
    // The text, led by the supplier's short name unless it begins with it.
    QString DisplayText();
    // Price less the group's discount.
    double ApplyDiscount(double Price) const { return (1 - Discount() / 100) * Price; }
    // The group's own net factor, 1 - Discount / 100, made on first use and kept.
    TDiscountGroupFactor* GetFactor();
    // The factor of Folder's chain set for this group, else for its supplier; else, below the
    // net level, the folder's own factor; at the net level the group's own factor, none while
    // discounts are ignored. None without a folder.
    TAbacusFactor* FindFactor(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level);

    // The stored group of the supplier SupplierId with GroupNumber in Connector; none when
    // absent. Both values are compared as they stand, whatever they hold.
    static TInstantPtr<TDiscountGroup> Find(TInstantConnector* Connector, const QString& SupplierId,
                                            const QString& GroupNumber);
    // Counts the stores of groups: a group stored may be the one an article's code now
    // finds, so that articles look their groups up again after one.
    static std::uint64_t StoredCount();

protected:
    // A change of the user's group customises its supplier.
    void AttributeChanged(const TInstantAttribute& Attribute) override;
    void DoStore() override;
    void Finalize() override;

private:
    TInstantPtr<TDiscountGroupFactor> FFactor;
    TInstantFloat FDiscount{this, "Discount"};
    TInstantString FGroupNumber{this, "GroupNumber", 30};
    TInstantReference FSupplier{this, "Supplier", "TSupplier"};
    TInstantString FText{this, "Text", 50};
};

// The user's own price or discount of one product at one supplier; Id is supplier number,
// "-", product id. An own value is one that is not 0 (not empty for texts).
class TArticlePricing : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double DiscountRate READ DiscountRate WRITE SetDiscountRate)
    Q_PROPERTY(double ListPrice READ ListPrice WRITE SetListPrice)
    Q_PROPERTY(double NetPrice READ NetPrice WRITE SetNetPrice)
    Q_PROPERTY(QString ProductId READ ProductId WRITE SetProductId)
    Q_PROPERTY(QString DisplayText READ DisplayText WRITE SetDisplayText)
    Q_PROPERTY(QString EffectiveUnitName READ EffectiveUnitName WRITE SetEffectiveUnitName)
    Q_PROPERTY(double EffectiveListPrice READ EffectiveListPrice WRITE SetEffectiveListPrice)
    Q_PROPERTY(double EffectiveDiscountRate READ EffectiveDiscountRate WRITE SetEffectiveDiscountRate)
    Q_PROPERTY(double EffectiveNetPrice READ EffectiveNetPrice WRITE SetEffectiveNetPrice)
    Q_PROPERTY(double Price READ Price)
    Q_PROPERTY(int Status READ Status)

public:
    ~TArticlePricing() override;
    // A new pricing of Supplier for ProductId in Connector, not stored.
    static TInstantPtr<TArticlePricing> CreateFor(TInstantConnector* Connector, TSupplier* Supplier,
                                                  const QString& ProductId);
    // The stored pricing of SupplierId for ProductId in Connector; none when absent.
    static TInstantPtr<TArticlePricing> Find(TInstantConnector* Connector, const QString& SupplierId,
                                             const QString& ProductId);

    double DiscountRate() const { return FDiscountRate.Value(); }
    void SetDiscountRate(double Value) { FDiscountRate.SetValue(this, Value); }
    double ListPrice() const { return FListPrice.Value(); }
    void SetListPrice(double Value) { FListPrice.SetValue(this, Value); }
    double NetPrice() const { return FNetPrice.Value(); }
    void SetNetPrice(double Value) { FNetPrice.SetValue(this, Value); }
    const QString& ProductId() const { return FProductId.Value(); }
    void SetProductId(const QString& Value) { FProductId.SetValue(this, Value); }
    TInstantReference& SupplierReference() { return FSupplier; }
    TSupplier* Supplier();
    void SetSupplier(TSupplier* Value);
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    // The own unit in lower case.
    QString UnitName() const { return FUnitName.Value().toLower(); }
    void SetUnitName(const QString& Value) { FUnitName.SetValue(this, Value); }

    // The catalogue product of ProductId, looked up in the catalogue when asked: the pricing
    // does not keep it, as the product's article keeps the pricing's factor.
    TInstantPtr<TProduct> GetProduct() const;
    // 2 without product, 1 when the product has no article of the supplier, else 0.
    int Status();
    // Own text, else the article's, else the product's.
    QString DisplayText();
    void SetDisplayText(const QString& Value) { SetText(Value); }
    // Own unit, else the product's; empty without product.
    QString EffectiveUnitName();
    void SetEffectiveUnitName(const QString& Value) { SetUnitName(Value); }
    // The product's unit, "stk" when it has none; empty without product.
    QString NormalUnitName();
    // The article's price of a unit; 0 without article.
    double NormalListPrice();
    // Own list price, else the article's package price, else 0.
    double EffectiveListPrice();
    // In percent: 0 while discounts are ignored; from an own net price; the own rate; the
    // article's discount group's discount; else 0.
    double EffectiveDiscountRate();
    // Per package: the list price while discounts are ignored; else the own net price, or the
    // list price less the effective rate, to two decimals.
    double EffectiveNetPrice();
    // Per unit of the article, to two decimals.
    double Price();
    // Each writes only a value that differs from the effective one; a net price clears the
    // own rate and a rate the own net price.
    void SetEffectiveListPrice(double Value);
    void SetEffectiveNetPrice(double Value);
    void SetEffectiveDiscountRate(double Value);
    bool HasOwnPriceOrDiscount() const { return NetPrice() != 0 || DiscountRate() != 0; }
    // What the pricing makes of the list price P of one unit.
    double NetPriceFor(double P);
    // The discount in percent that the pricing gives on P (0 for a P of 0).
    double DiscountRateFor(double P);
    // The pricing's net factor; the same one for as long as anything holds it.
    TInstantPtr<TArticleDiscountFactor> GetFactor();

protected:
    void BeforeStore() override;
    // A stored pricing is found by the factor search of its product from now on.
    void DoStore() override;
    // A change of the user's pricing customises its supplier.
    void AttributeChanged(const TInstantAttribute& Attribute) override;

private:
    friend class TArticleDiscountFactor;
    TPricingTerms Terms();

    // Not counted: the factor holds the pricing and tells it when it goes.
    TArticleDiscountFactor* FFactor = nullptr;
    TInstantFloat FDiscountRate{this, "DiscountRate"};
    TInstantFloat FListPrice{this, "ListPrice"};
    TInstantFloat FNetPrice{this, "NetPrice"};
    TInstantString FProductId{this, "ProductId", 30};
    TInstantReference FSupplier{this, "Supplier", "TSupplier"};
    TInstantString FText{this, "Text", 0};
    TInstantString FUnitName{this, "UnitName", 5};
};

// A project's own text for a discount group.
class TDiscountGroupText : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString DiscountCode READ DiscountCode WRITE SetDiscountCode)
    Q_PROPERTY(QString SupplierNumber READ SupplierNumber WRITE SetSupplierNumber)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    const QString& DiscountCode() const { return FDiscountCode.Value(); }
    void SetDiscountCode(const QString& Value) { FDiscountCode.SetValue(this, Value); }
    const QString& SupplierNumber() const { return FSupplierNumber.Value(); }
    void SetSupplierNumber(const QString& Value) { FSupplierNumber.SetValue(this, Value); }
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    // The group's supplier number and group number, both exactly.
    bool Matches(const TDiscountGroup& Group) const;

private:
    TInstantString FDiscountCode{this, "DiscountCode", 6};
    TInstantString FSupplierNumber{this, "SupplierNumber", 7};
    TInstantString FText{this, "Text", 30};
};

// A project's special discount on a supplier (empty discount code) or on one of its discount
// groups.
class TSpecialDiscount : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString DiscountCode READ DiscountCode WRITE SetDiscountCode)
    Q_PROPERTY(double Percentage READ Percentage WRITE SetPercentage)
    Q_PROPERTY(QString SupplierNumber READ SupplierNumber WRITE SetSupplierNumber)

public:
    TSpecialDiscount();
    ~TSpecialDiscount() override;
    const QString& DiscountCode() const { return FDiscountCode.Value(); }
    void SetDiscountCode(const QString& Value) { FDiscountCode.SetValue(this, Value); }
    double Percentage() const { return FPercentage.Value(); }
    // Another percentage lets the made factor go.
    void SetPercentage(double Value);
    const QString& SupplierNumber() const { return FSupplierNumber.Value(); }
    void SetSupplierNumber(const QString& Value) { FSupplierNumber.SetValue(this, Value); }

    // The user's supplier of SupplierNumber, read once.
    TSupplier* GetSupplier();
    // The supplier's stored group of exactly DiscountCode; none without one.
    TInstantPtr<TDiscountGroup> GetDiscountGroup();
    // The discount group's factor with a last detail "Særrabat" of -Percentage, so that its
    // value is 1 - Percentage / 100; made on first use. None when the supplier or the group
    // does not exist.
    TAbacusFactor* GetFactor();
    bool Matches(const QString& SupplierNumber, const QString& DiscountCode) const
    {
        return SupplierNumber == this->SupplierNumber() && DiscountCode == this->DiscountCode();
    }

protected:
    void Finalize() override;

private:
    TInstantPtr<TSupplier> FSupplier;
    TInstantPtr<TAbacusFactor> FFactor;
    TInstantString FDiscountCode{this, "DiscountCode", 0};
    TInstantFloat FPercentage{this, "Percentage"};
    TInstantString FSupplierNumber{this, "SupplierNumber", 0};
};
