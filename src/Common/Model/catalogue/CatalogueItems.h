#pragma once

// The catalogue's smaller classes, declared with their stored attributes; their behaviour
// comes with the catalogue itself.
#include "Common/AbacusObject.h"
#include "platform/persistence/InstantReference.h"

// One supplier's offer of a product; its Id is the supplier's number.
class TArticle : public TAbacusObject
{
    Q_OBJECT

public:
    const QString& Text() const { return FText.Value(); }

private:
    TInstantFloat FAcceptedPackagePriceMax{this, "AcceptedPackagePriceMax"};
    TInstantFloat FAcceptedPackagePriceMin{this, "AcceptedPackagePriceMin"};
    TInstantString FCatalogItemNumber{this, "CatalogItemNumber", 0};
    TInstantString FCatalogPath{this, "CatalogPath", 0};
    TInstantFloat FCustomPackageQuantity{this, "CustomPackageQuantity"};
    TInstantString FDeepLinkUrl{this, "DeepLinkUrl", 0};
    TInstantDateTime FDeleteTime{this, "DeleteTime"};
    TInstantString FDiscountCode{this, "DiscountCode", 6};
    TInstantString FDistributorItemNumber{this, "DistributorItemNumber", 0};
    TInstantReference FImageLink{this, "ImageLink", "TImageLink"};
    TInstantFloat FPackagePrice{this, "PackagePrice"};
    TInstantFloat FPackageQuantity{this, "PackageQuantity"};
    TInstantString FPackageUnit{this, "PackageUnit", 4};
    TInstantString FProductInfoUrl{this, "ProductInfoUrl", 0};
    TInstantInteger FStockAvailability{this, "StockAvailability"};
    TInstantString FSubstitutionNumber{this, "SubstitutionNumber", 0};
    TInstantString FText{this, "Text", 50};
    TInstantDateTime FUpdateTime{this, "UpdateTime"};
};

// What the catalogue knows of one article beyond its prices; Id is product Id and supplier number.
class TArticleInfo : public TInstantObject
{
    Q_OBJECT

private:
    TInstantString FCatalogItemNumber{this, "CatalogItemNumber", 0};
    TInstantDateTime FDeleteTime{this, "DeleteTime"};
    TInstantString FDistributorItemNumber{this, "DistributorItemNumber", 0};
    TInstantString FProductId{this, "ProductId", 32};
    TInstantString FSubstitutionNumber{this, "SubstitutionNumber", 0};
    TInstantString FDataProviderId{this, "DataProviderId", 32};
    TInstantDateTime FUpdateTime{this, "UpdateTime"};
};

// The taxes of a product, amounts per unit.
class TTaxes : public TAbacusObject
{
    Q_OBJECT

private:
    TInstantFloat FTax1{this, "Tax1"};
    TInstantFloat FTax2{this, "Tax2"};
    TInstantFloat FTax3{this, "Tax3"};
    TInstantFloat FTax4{this, "Tax4"};
    TInstantFloat FTax5{this, "Tax5"};
};

// A trade; its Id is the trade code.
class TTradeGroup : public TAbacusObject
{
    Q_OBJECT

public:
    QString Caption() const override { return FText.Value(); }

private:
    TInstantString FComponentGroupId{this, "ComponentGroupId", 0};
    TInstantString FText{this, "Text", 50};
};

// A link template to a web page.
class TWebLink : public TAbacusObject
{
    Q_OBJECT

private:
    TInstantBoolean FIsActive{this, "IsActive"};
    TInstantBoolean FIsLimited{this, "IsLimited"};
    TInstantString FNotFoundText{this, "NotFoundText", 100};
    TInstantString FTitle{this, "Title", 50};
    TInstantString FUrl{this, "Url", 255};
};

// The address of a picture.
class TImageLink : public TAbacusObject
{
    Q_OBJECT

private:
    TInstantString FUrl{this, "Url", 255};
};

// A kind of site, by its time surcharges in percent.
class TEnvironmentType : public TAbacusObject
{
    Q_OBJECT

private:
    TInstantString FCategory{this, "Category", 50};
    TInstantFloat FIndirectFactorHigh{this, "IndirectFactorHigh"};
    TInstantFloat FIndirectFactorLow{this, "IndirectFactorLow"};
    TInstantFloat FIndirectFactorMedium{this, "IndirectFactorMedium"};
    TInstantString FName{this, "Name", 50};
    TInstantFloat FPersonalFactor{this, "PersonalFactor"};
    TInstantFloat FWorkplaceFactorHigh{this, "WorkplaceFactorHigh"};
    TInstantFloat FWorkplaceFactorLow{this, "WorkplaceFactorLow"};
    TInstantFloat FWorkplaceFactorMedium{this, "WorkplaceFactorMedium"};
};
