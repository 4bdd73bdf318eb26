#pragma once

#include "Common/AbacusObject.h"
#include "platform/persistence/InstantReference.h"

class TSupplier;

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
    double Discount() const { return FDiscount.Value(); }
    void SetDiscount(double Value) { FDiscount.SetValue(this, Value); }
    const QString& GroupNumber() const { return FGroupNumber.Value(); }
    void SetGroupNumber(const QString& Value) { FGroupNumber.SetValue(this, Value); }
    TInstantReference& SupplierReference() { return FSupplier; }
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    QString Caption() const override { return Text(); }

    // The supplier, read on first use; none without one.
    TSupplier* Supplier();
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

    // The stored group of the supplier SupplierId with GroupNumber in Connector; none when
    // absent. Both values are compared as they stand, whatever they hold.
    static TInstantPtr<TDiscountGroup> Find(TInstantConnector* Connector, const QString& SupplierId,
                                            const QString& GroupNumber);

private:
    TInstantFloat FDiscount{this, "Discount"};
    TInstantString FGroupNumber{this, "GroupNumber", 30};
    TInstantReference FSupplier{this, "Supplier", "TSupplier"};
    TInstantString FText{this, "Text", 50};
};

// The user's own price or discount of one product at one supplier; Id is supplier number,
// "-", product id.
class TArticlePricing : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double DiscountRate READ DiscountRate WRITE SetDiscountRate)
    Q_PROPERTY(double ListPrice READ ListPrice WRITE SetListPrice)
    Q_PROPERTY(double NetPrice READ NetPrice WRITE SetNetPrice)
    Q_PROPERTY(QString ProductId READ ProductId WRITE SetProductId)

public:
    double DiscountRate() const { return FDiscountRate.Value(); }
    void SetDiscountRate(double Value) { FDiscountRate.SetValue(this, Value); }
    double ListPrice() const { return FListPrice.Value(); }
    void SetListPrice(double Value) { FListPrice.SetValue(this, Value); }
    double NetPrice() const { return FNetPrice.Value(); }
    void SetNetPrice(double Value) { FNetPrice.SetValue(this, Value); }
    const QString& ProductId() const { return FProductId.Value(); }
    void SetProductId(const QString& Value) { FProductId.SetValue(this, Value); }
    TInstantReference& SupplierReference() { return FSupplier; }

private:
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

private:
    TInstantString FDiscountCode{this, "DiscountCode", 6};
    TInstantString FSupplierNumber{this, "SupplierNumber", 7};
    TInstantString FText{this, "Text", 30};
};

// A project's special discount on a supplier or one of its discount groups.
class TSpecialDiscount : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantString FDiscountCode{this, "DiscountCode", 0};
    TInstantFloat FPercentage{this, "Percentage"};
    TInstantString FSupplierNumber{this, "SupplierNumber", 0};
};
