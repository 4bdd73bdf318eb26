#pragma once

// The catalogue's smaller classes, declared with their stored attributes; their behaviour
// comes with the catalogue itself.
#include "Common/AbacusObject.h"
#include "Common/AbacusSubject.h"
#include "Common/Model/suppliers/ArticlePackage.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/StoredHold.h"
#include "platform/persistence/InstantReference.h"

#include <cstdint>

class TArticleDiscountFactor;

// What the catalogue knows of one article beyond its prices; Id is product Id and supplier number.
class TArticleInfo : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    const QString& CatalogItemNumber() const { return FCatalogItemNumber.Value(); }
    void SetCatalogItemNumber(const QString& Value) { FCatalogItemNumber.SetValue(this, Value); }
    const QDateTime& DeleteTime() const { return FDeleteTime.Value(); }
    void SetDeleteTime(const QDateTime& Value) { FDeleteTime.SetValue(this, Value); }
    const QString& DistributorItemNumber() const { return FDistributorItemNumber.Value(); }
    void SetDistributorItemNumber(const QString& Value) { FDistributorItemNumber.SetValue(this, Value); }
    const QString& ProductId() const { return FProductId.Value(); }
    void SetProductId(const QString& Value) { FProductId.SetValue(this, Value); }
    const QString& SubstitutionNumber() const { return FSubstitutionNumber.Value(); }
    void SetSubstitutionNumber(const QString& Value) { FSubstitutionNumber.SetValue(this, Value); }
    const QString& DataProviderId() const { return FDataProviderId.Value(); }
    void SetDataProviderId(const QString& Value) { FDataProviderId.SetValue(this, Value); }
    const QDateTime& UpdateTime() const { return FUpdateTime.Value(); }
    void SetUpdateTime(const QDateTime& Value) { FUpdateTime.SetValue(this, Value); }

private:
    TInstantString FCatalogItemNumber{this, "CatalogItemNumber", 0};
    TInstantDateTime FDeleteTime{this, "DeleteTime"};
    TInstantString FDistributorItemNumber{this, "DistributorItemNumber", 0};
    TInstantString FProductId{this, "ProductId", 32};
    TInstantString FSubstitutionNumber{this, "SubstitutionNumber", 0};
    TInstantString FDataProviderId{this, "DataProviderId", 32};
    TInstantDateTime FUpdateTime{this, "UpdateTime"};
};

// One supplier's offer of a product; its Id is the supplier's number.
class TArticle : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double PackagePrice READ PackagePrice WRITE SetPackagePrice)
    Q_PROPERTY(double PackageQuantity READ PackageQuantity WRITE SetPackageQuantity)
    Q_PROPERTY(
        double EffectivePackageQuantity READ EffectivePackageQuantity WRITE SetEffectivePackageQuantity)
    Q_PROPERTY(double Price READ Price WRITE SetPrice)
    Q_PROPERTY(int StockAvailability READ StockAvailability WRITE SetStockAvailability)
    Q_PROPERTY(bool IsDeleted READ IsDeleted)
    Q_PROPERTY(QString SupplierId READ SupplierId WRITE SetSupplierId)
    Q_PROPERTY(QString DiscountCode READ DiscountCode WRITE SetDiscountCode)
    Q_PROPERTY(QString PackageUnit READ PackageUnit WRITE SetPackageUnit)
    Q_PROPERTY(QString FullDeepLinkUrl READ FullDeepLinkUrl WRITE SetFullDeepLinkUrl)
    Q_PROPERTY(double NetPrice READ NetPrice)
    Q_PROPERTY(bool CustomPricing READ HasCustomPricing)
    Q_PROPERTY(QDate DeleteDate READ DeleteDate WRITE SetDeleteDate)
    Q_PROPERTY(QDate UpdateDate READ UpdateDate)

public:
    TArticle();
    ~TArticle() override;
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    double PackagePrice() const { return FPackagePrice.Value(); }
    void SetPackagePrice(double Value) { FPackagePrice.SetValue(this, Value); }
    // Units per package; a stored 0 reads 1.
    double PackageQuantity() const { return Package().ReadPackageQuantity(); }
    void SetPackageQuantity(double Value);
    double CustomPackageQuantity() const { return FCustomPackageQuantity.Value(); }
    bool HasCustomPackageQuantity() const { return CustomPackageQuantity() != 0; }
    double EffectivePackageQuantity() const { return Package().EffectivePackageQuantity(); }
    void SetEffectivePackageQuantity(double Value);
    // The price of one unit.
    double Price() const { return PackagePrice() / EffectivePackageQuantity(); }
    void SetPrice(double Value) { SetPackagePrice(Value * EffectivePackageQuantity()); }
    int StockAvailability() const { return FStockAvailability.Value(); }
    // Kept to 0..127.
    void SetStockAvailability(int Value) { FStockAvailability.SetValue(this, Value & 127); }
    bool IsDeleted() const { return FDeleteTime.Value().isValid(); }
    const QDateTime& DeleteTime() const { return FDeleteTime.Value(); }
    void SetDeleteTime(const QDateTime& Value) { FDeleteTime.SetValue(this, Value); }
    QDate DeleteDate() const { return DeleteTime().date(); }
    // The withdrawal at the start of the day; an invalid date withdraws nothing.
    void SetDeleteDate(const QDate& Value)
    {
        SetDeleteTime(Value.isValid() ? Value.startOfDay() : QDateTime());
    }
    // Set to the present by every change of the article, this one included.
    const QDateTime& UpdateTime() const { return FUpdateTime.Value(); }
    void SetUpdateTime(const QDateTime& Value) { FUpdateTime.SetValue(this, Value); }
    QDate UpdateDate() const { return UpdateTime().date(); }
    // The unit of a package; the product's unit while the article names none.
    QString PackageUnit();
    // Only a unit other than the one read is stored.
    void SetPackageUnit(const QString& Value);
    const QString& DeepLinkUrl() const { return FDeepLinkUrl.Value(); }
    void SetDeepLinkUrl(const QString& Value) { FDeepLinkUrl.SetValue(this, Value); }
    // The product page at the supplier's data provider: its product link built for the product
    // with DeepLinkUrl; empty without a data provider.
    QString FullDeepLinkUrl();
    // Keeps the part of an address that the provider's product link does not give (its star
    // text); the whole address without a product link.
    void SetFullDeepLinkUrl(const QString& Value);
    TDataProvider* GetDataProvider();
    // The address of the article's picture; empty without one.
    QString GetImageUrl();
    void AcceptPackagePrice();
    void ClearAcceptedPackagePrice();
    bool IsPackagePriceAccepted() const;

    // The held supplier's number, else the article's own Id.
    QString SupplierId() const { return FSupplier.Peek() ? FSupplier.Peek()->Id() : Id(); }
    // A number other than the Id drops the held supplier and the discount code.
    void SetSupplierId(const QString& Value);
    // Looked up by SupplierId in the user database on first read, else the defaults' default
    // supplier; kept.
    TSupplier* Supplier();
    // Another supplier clears the discount code; the Id becomes its number (empty for none).
    void SetSupplier(TSupplier* Value);
    const QString& DiscountCode() const { return FDiscountCode.Value(); }
    // Another code forgets the held discount group.
    void SetDiscountCode(const QString& Value);
    // The supplier's group for DiscountCode (longest matching prefix, else its default group),
    // found on first read; none without a supplier. Found again after a group was deleted or
    // stored, and not kept while the user database is closed.
    TDiscountGroup* DiscountGroup();
    // A group makes its supplier the article's and its number the discount code; none clears
    // the code.
    void SetDiscountGroup(TDiscountGroup* Group);
    // The user's own price of the product at the supplier; none without. Looked up again once
    // an input of the factor search changed (a pricing stored is one), after it was deleted,
    // and for another supplier or product number; not kept while the user database is closed.
    TInstantPtr<TArticlePricing> CustomPricing();
    bool HasCustomPricing() { return bool(CustomPricing()); }
    // An own price with a net price or a discount rate.
    bool HasCustomPrice();
    // The own price's net factor, kept while the article holds it; none without an own price.
    TAbacusFactor* GetPricingFactor();
    // The own price's net price of Price, else Price less the discount group's discount, else
    // Price; plus the product's taxes.
    double NetPrice();
    // The stored record of this article, made in memory when absent; kept.
    TArticleInfo* GetArticleInfo();
    // Brings the record up to date and stores it; its supplier number is the article's own Id,
    // whichever supplier the article falls back to.
    void SaveArticleInfo();

protected:
    void AttributeChanged(const TInstantAttribute& Attribute) override;
    void Finalize() override;

private:
    // The Id of the product holding the article; empty when the owner is something else.
    QString ProductId() const;
    TArticlePackage Package() const { return {FPackageQuantity.Value(), FCustomPackageQuantity.Value()}; }
    void SetPackage(const TArticlePackage& Package);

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
    // Forgets the supplier and clears the discount code with its group.
    void DropSupplier();

    TStoredHold<TSupplier> FSupplier;
    TStoredHold<TDiscountGroup> FDiscountGroup;
    // What the group was found under: the stores of groups, the supplier's connection.
    std::uint64_t FGroupStores = 0, FGroupConnection = 0;
    // A lookup of the own price that finds none asks the database, and the net factor of
    // every line of the product asks: the answer is kept with what it was asked under.
    TStoredHold<TArticlePricing> FPricing;
    std::uint64_t FPricingInputs = 0, FPricingConnection = 0;
    QString FPricingProductId;
    TInstantPtr<TArticleDiscountFactor> FPricingFactor;
    TInstantPtr<TArticleInfo> FArticleInfo;
};

// The taxes of a product, amounts per unit.
class TTaxes : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double Tax1 READ Tax1 WRITE SetTax1)
    Q_PROPERTY(double Tax2 READ Tax2 WRITE SetTax2)
    Q_PROPERTY(double Tax3 READ Tax3 WRITE SetTax3)
    Q_PROPERTY(double Tax4 READ Tax4 WRITE SetTax4)
    Q_PROPERTY(double Tax5 READ Tax5 WRITE SetTax5)
    Q_PROPERTY(double Combined READ Combined WRITE SetCombined)
    Q_PROPERTY(double Total READ Total)

public:
    double Tax1() const { return FTax1.Value(); }
    void SetTax1(double Value) { FTax1.SetValue(this, Value); }
    double Tax2() const { return FTax2.Value(); }
    void SetTax2(double Value) { FTax2.SetValue(this, Value); }
    double Tax3() const { return FTax3.Value(); }
    void SetTax3(double Value) { FTax3.SetValue(this, Value); }
    double Tax4() const { return FTax4.Value(); }
    void SetTax4(double Value) { FTax4.SetValue(this, Value); }
    double Tax5() const { return FTax5.Value(); }
    void SetTax5(double Value) { FTax5.SetValue(this, Value); }
    double Total() const { return Tax1() + Tax2() + Tax3() + Tax4() + Tax5(); }
    // All of the taxes as one amount, kept as the second tax.
    double Combined() const { return Tax2(); }
    // A new amount clears the other taxes; the amount Combined has already changes nothing.
    void SetCombined(double Value);
    void Clear();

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
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Code READ Code WRITE SetCode)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    const QString& Code() const { return Id(); }
    void SetCode(const QString& Value) { SetId(Value); }
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    QString Caption() const override { return FText.Value(); }
    // Codes of whole hundreds are main groups; every other code (one that is no number reads
    // as 0) is a sub-group.
    bool IsSubGroup() const;

private:
    TInstantString FComponentGroupId{this, "ComponentGroupId", 0};
    TInstantString FText{this, "Text", 50};
};

// A link template to a web page: the address of a subject's page at a data provider.
class TWebLink : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)
    Q_PROPERTY(bool IsLimited READ IsLimited WRITE SetIsLimited)
    Q_PROPERTY(QString NotFoundText READ NotFoundText WRITE SetNotFoundText)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString Url READ Url WRITE SetUrl)

public:
    bool IsActive() const { return FIsActive.Value(); }
    void SetIsActive(bool Value) { FIsActive.SetValue(this, Value); }
    bool IsLimited() const { return FIsLimited.Value(); }
    void SetIsLimited(bool Value) { FIsLimited.SetValue(this, Value); }
    const QString& NotFoundText() const { return FNotFoundText.Value(); }
    void SetNotFoundText(const QString& Value) { FNotFoundText.SetValue(this, Value); }
    const QString& Title() const { return FTitle.Value(); }
    void SetTitle(const QString& Value) { FTitle.SetValue(this, Value); }
    const QString& Url() const { return FUrl.Value(); }
    void SetUrl(const QString& Value) { FUrl.SetValue(this, Value); }

    // Neither a title nor an address.
    bool IsEmpty() const { return Title().isEmpty() && Url().isEmpty(); }
    // The address template expanded for Subject (UrlTemplate.h).
    QString BuildUrl(TAbacusSubject* Subject) const;
    // The address for Subject and a caller's Text (UrlTemplate.h).
    QString BuildUrlFor(TAbacusSubject* Subject, const QString& Text) const;
    QString MakeStarText(const QString& Address) const;

private:
    TInstantBoolean FIsActive{this, "IsActive"};
    TInstantBoolean FIsLimited{this, "IsLimited"};
    TInstantString FNotFoundText{this, "NotFoundText", 100};
    TInstantString FTitle{this, "Title", 50};
    TInstantString FUrl{this, "Url", 255};
};

// The address of a picture; a new link gets a new GUID as its Id.
class TImageLink : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    const QString& Url() const { return FUrl.Value(); }
    void SetUrl(const QString& Value) { FUrl.SetValue(this, Value); }

protected:
    void Initialize() override;

private:
    TInstantString FUrl{this, "Url", 255};
};

// A kind of site, by its time surcharges in percent. Its medium values give the time factor
// that multiplies labour minutes; the low and high variants are for the user's choice only.
class TEnvironmentType : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Category READ Category WRITE SetCategory)
    Q_PROPERTY(double IndirectFactorHigh READ IndirectFactorHigh WRITE SetIndirectFactorHigh)
    Q_PROPERTY(double IndirectFactorLow READ IndirectFactorLow WRITE SetIndirectFactorLow)
    Q_PROPERTY(double IndirectFactorMedium READ IndirectFactorMedium WRITE SetIndirectFactorMedium)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(double PersonalFactor READ PersonalFactor WRITE SetPersonalFactor)
    Q_PROPERTY(double WorkplaceFactorHigh READ WorkplaceFactorHigh WRITE SetWorkplaceFactorHigh)
    Q_PROPERTY(double WorkplaceFactorLow READ WorkplaceFactorLow WRITE SetWorkplaceFactorLow)
    Q_PROPERTY(double WorkplaceFactorMedium READ WorkplaceFactorMedium WRITE SetWorkplaceFactorMedium)
    Q_PROPERTY(QString FullName READ FullName)
    Q_PROPERTY(QString FullNameAndFactor READ FullNameAndFactor)
    Q_PROPERTY(double TotalFactor READ TotalFactor)
    Q_PROPERTY(double TotalAdditionPercentage READ TotalAdditionPercentage)

public:
    const QString& Category() const { return FCategory.Value(); }
    void SetCategory(const QString& Value) { FCategory.SetValue(this, Value); }
    double IndirectFactorHigh() const { return FIndirectFactorHigh.Value(); }
    void SetIndirectFactorHigh(double Value) { FIndirectFactorHigh.SetValue(this, Value); }
    double IndirectFactorLow() const { return FIndirectFactorLow.Value(); }
    void SetIndirectFactorLow(double Value) { FIndirectFactorLow.SetValue(this, Value); }
    double IndirectFactorMedium() const { return FIndirectFactorMedium.Value(); }
    void SetIndirectFactorMedium(double Value) { FIndirectFactorMedium.SetValue(this, Value); }
    const QString& Name() const { return FName.Value(); }
    void SetName(const QString& Value) { FName.SetValue(this, Value); }
    double PersonalFactor() const { return FPersonalFactor.Value(); }
    void SetPersonalFactor(double Value) { FPersonalFactor.SetValue(this, Value); }
    double WorkplaceFactorHigh() const { return FWorkplaceFactorHigh.Value(); }
    void SetWorkplaceFactorHigh(double Value) { FWorkplaceFactorHigh.SetValue(this, Value); }
    double WorkplaceFactorLow() const { return FWorkplaceFactorLow.Value(); }
    void SetWorkplaceFactorLow(double Value) { FWorkplaceFactorLow.SetValue(this, Value); }
    double WorkplaceFactorMedium() const { return FWorkplaceFactorMedium.Value(); }
    void SetWorkplaceFactorMedium(double Value) { FWorkplaceFactorMedium.SetValue(this, Value); }

    // "Category, Name", or the name alone without a category.
    QString FullName() const;
    // The full name, two blanks and the total factor in brackets: "A, B  [1,185]".
    QString FullNameAndFactor() const;
    double TotalFactor() const;
    double TotalAdditionPercentage() const;
    QString Caption() const override { return FullName(); }

    // The factor of three surcharges in percent: (1 + p) x (1 + i) + w.
    static double Combine(double Personal, double Indirect, double Workplace);
    // The type's total factor, or the defaults' factor where no type applies.
    static double FactorOf(const TEnvironmentType* Type);
    static double AdditionPercentage(double Factor) { return (Factor - 1) * 100; }
    static double TotalAdditionPercentageOf(double Personal, double Indirect, double Workplace);
    // The type's personal and medium values are exactly the three given.
    static bool HasFactors(const TEnvironmentType& Type, double Personal, double Indirect, double Workplace);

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
