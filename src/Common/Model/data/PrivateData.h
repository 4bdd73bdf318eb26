#pragma once

#include "Common/Model/suppliers/Contacts.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"

// The receivers of the legacy agreements file: its "TSupplier", "TDiscountGroup" and
// "TArticleDiscount" objects are read as these classes.

// A discount of one group; its Id is the group number.
class TPrivateDiscountGroup : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double Discount READ Discount WRITE SetDiscount)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    double Discount() const { return FDiscount.Value(); }
    void SetDiscount(double Value) { FDiscount.SetValue(this, Value); }
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }

private:
    TInstantFloat FDiscount{this, "Discount"};
    TInstantString FText{this, "Text", 0};
};

// An own net price (IsPrice) or discount rate of one product; its Id is the product number.
class TPrivateArticleDiscount : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(bool IsPrice READ IsPrice WRITE SetIsPrice)
    Q_PROPERTY(double Value READ Value WRITE SetValue)

public:
    bool IsPrice() const { return FIsPrice.Value(); }
    void SetIsPrice(bool Value) { FIsPrice.SetValue(this, Value); }
    double Value() const { return FValue.Value(); }
    void SetValue(double Value) { FValue.SetValue(this, Value); }

private:
    TInstantBoolean FIsPrice{this, "IsPrice"};
    TInstantFloat FValue{this, "Value"};
};

// A supplier with its agreements, as the earlier version kept them.
class TPrivateSupplier : public TContact
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString DisplayName READ DisplayName WRITE SetDisplayName)
    Q_PROPERTY(QString GlobalName READ GlobalName WRITE SetGlobalName)
    Q_PROPERTY(QString HomePageUrl READ HomePageUrl WRITE SetHomePageUrl)
    Q_PROPERTY(bool IsDataProvider READ IsDataProvider WRITE SetIsDataProvider)
    Q_PROPERTY(QDateTime DataUpdateTime READ DataUpdateTime WRITE SetDataUpdateTime)

public:
    int ArticleDiscountCount() const { return FArticleDiscounts.Count(); }
    TPrivateArticleDiscount* ArticleDiscounts(int Index) const { return FArticleDiscounts.Items(Index); }
    int DiscountGroupCount() const { return FDiscountGroups.Count(); }
    TPrivateDiscountGroup* DiscountGroups(int Index) const { return FDiscountGroups.Items(Index); }
    const QString& DisplayName() const { return FDisplayName.Value(); }
    void SetDisplayName(const QString& Value) { FDisplayName.SetValue(this, Value); }
    const QString& GlobalName() const { return FGlobalName.Value(); }
    void SetGlobalName(const QString& Value) { FGlobalName.SetValue(this, Value); }
    const QString& HomePageUrl() const { return FHomePageUrl.Value(); }
    void SetHomePageUrl(const QString& Value) { FHomePageUrl.SetValue(this, Value); }
    bool IsDataProvider() const { return FIsDataProvider.Value(); }
    void SetIsDataProvider(bool Value) { FIsDataProvider.SetValue(this, Value); }
    const QDateTime& DataUpdateTime() const { return FDataUpdateTime.Value(); }
    void SetDataUpdateTime(const QDateTime& Value) { FDataUpdateTime.SetValue(this, Value); }

private:
    TInstantPartsOf<TPrivateArticleDiscount> FArticleDiscounts{this, "ArticleDiscounts"};
    TInstantDateTime FDataUpdateTime{this, "DataUpdateTime"};
    TInstantPartsOf<TPrivateDiscountGroup> FDiscountGroups{this, "DiscountGroups"};
    TInstantString FDisplayName{this, "DisplayName", 0};
    TInstantString FGlobalName{this, "GlobalName", 0};
    TInstantString FHomePageUrl{this, "HomePageUrl", 0};
    TInstantBoolean FIsDataProvider{this, "IsDataProvider"};
    TInstantParts FProductGroups{this, "ProductGroups", "TProductGroup"};
    TInstantReference FProductLink{this, "ProductLink", "TWebLink"};
};

// The whole content of a legacy file: the sequence of suppliers inside its outermost element.
class TPrivateData : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TInstantParts& Suppliers() { return FSuppliers; }

    // Registers the receiving classes (embedded: they are never stored as such).
    static void RegisterClasses();

private:
    TInstantParts FSuppliers{this, "Suppliers", "TPrivateSupplier"};
};
