#pragma once

#include "Common/AbacusObject.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"

class TInstantSQLiteConnector;
class TProduct;
class TWebLink;

// A postal address, part of a contact or a supplier.
class TAddress : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString City READ City WRITE SetCity)
    Q_PROPERTY(QString Country READ Country WRITE SetCountry)
    Q_PROPERTY(QString PostalCode READ PostalCode WRITE SetPostalCode)
    Q_PROPERTY(QString Street READ Street WRITE SetStreet)

public:
    const QString& City() const { return FCity.Value(); }
    void SetCity(const QString& Value) { FCity.SetValue(this, Value); }
    const QString& Country() const { return FCountry.Value(); }
    void SetCountry(const QString& Value) { FCountry.SetValue(this, Value); }
    const QString& PostalCode() const { return FPostalCode.Value(); }
    void SetPostalCode(const QString& Value) { FPostalCode.SetValue(this, Value); }
    const QString& Street() const { return FStreet.Value(); }
    void SetStreet(const QString& Value) { FStreet.SetValue(this, Value); }
    // Street, postal code, city and country each equal, exactly.
    bool IsEqualTo(const TAddress& Other) const;

private:
    TInstantString FCity{this, "City", 40};
    TInstantString FCountry{this, "Country", 40};
    TInstantString FPostalCode{this, "PostalCode", 15};
    TInstantMemo FStreet{this, "Street"};
};

// A party with a name, phone numbers and an address.
class TContact : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString CompanyName READ CompanyName WRITE SetCompanyName)
    Q_PROPERTY(QString ShortName READ ShortName WRITE SetShortName)

public:
    TAddress* Address() { return FAddress.Value(); }
    const QString& CompanyName() const { return FCompanyName.Value(); }
    void SetCompanyName(const QString& Value) { FCompanyName.SetValue(this, Value); }
    const QString& ShortName() const { return FShortName.Value(); }
    void SetShortName(const QString& Value) { FShortName.SetValue(this, Value); }
    const QString& Phone() const { return FPhone.Value(); }
    void SetPhone(const QString& Value) { FPhone.SetValue(this, Value); }
    const QString& Fax() const { return FFax.Value(); }
    void SetFax(const QString& Value) { FFax.SetValue(this, Value); }
    QString Caption() const override { return CompanyName(); }

private:
    TInstantPartOf<TAddress> FAddress{this, "Address"};
    TInstantString FCategory{this, "Category", 3};
    TInstantString FCompanyName{this, "CompanyName", 50};
    TInstantString FFax{this, "Fax", 20};
    TInstantString FPhone{this, "Phone", 20};
    TInstantString FShortName{this, "ShortName", 20};
};

// A publisher of catalogue data; lives in the catalogue database, its Id is its number.
class TDataProvider : public TContact
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // The number with a point after its second digit: 0000001 shows as 00.00001.
    QString DisplayNumber() const;
    // The provider's logo image as the catalogue holds it; empty when it has none.
    const QByteArray& CompanyLogo() const { return FCompanyLogo.Value(); }
    int DiscountGroupDefinitionCount() const { return FDiscountGroups.Count(); }
    TDiscountGroupDefinition* DiscountGroupDefinitions(int Index) const;
    // The definition whose Id is exactly Id; none when absent.
    TDiscountGroupDefinition* FindDiscountGroupDefinition(const QString& Id) const;
    // Appends a definition (the discount-file import's).
    void AddDiscountGroupDefinition(TInstantPtr<TDiscountGroupDefinition> Definition);
    void ClearDiscountGroupDefinitions() { FDiscountGroups.Clear(); }
    // The link of the provider's product pages; an active link without address is made (not
    // stored) while it has none. A change of the link is a change of the provider.
    TWebLink* ProductLink();
    bool HasProductLink() const { return FProductLink.HasReference(); }
    // Product has an article of this provider.
    bool ProductHasArticle(TProduct* Product);
    // The provider's product link may be offered for Product: it has one, not limited, or
    // limited and Product has an article of the provider.
    bool CanLinkProduct(TProduct* Product);

protected:
    // A link with a title or an address is stored with the provider; an empty one goes.
    void BeforeStore() override;
    void Finalize() override;

private:
    void ProductLinkChanged(TInstantObject* Link);
    // The link when it is loaded, without loading it.
    TWebLink* LoadedProductLink();

    TInstantBlob FCompanyLogo{this, "CompanyLogo"};
    TInstantDateTime FDataUpdateTime{this, "DataUpdateTime"};
    TInstantParts FDiscountGroups{this, "DiscountGroups", "TDiscountGroupDefinition"};
    TInstantString FDisplayName{this, "DisplayName", 0};
    TInstantString FGlobalName{this, "GlobalName", 0};
    TInstantString FHomePageUrl{this, "HomePageUrl", 0};
    TInstantBoolean FIsDataProvider{this, "IsDataProvider"};
    TInstantParts FProductGroups{this, "ProductGroups", "TProductGroup"};
    TInstantReference FProductLink{this, "ProductLink", "TWebLink"};
};

// The user's own record of a data provider, in the user database; the same number as Id.
class TSupplier : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString CompanyName READ CompanyName WRITE SetCompanyName)
    Q_PROPERTY(bool IsCustomized READ IsCustomized WRITE SetIsCustomized)
    Q_PROPERTY(QString ShortName READ ShortName WRITE SetShortName)

public:
    TAddress* Address() { return FAddress.Value(); }
    const QString& CompanyName() const { return FCompanyName.Value(); }
    void SetCompanyName(const QString& Value) { FCompanyName.SetValue(this, Value); }
    bool IsCustomized() const { return FIsCustomized.Value(); }
    void SetIsCustomized(bool Value) { FIsCustomized.SetValue(this, Value); }
    const QString& ShortName() const { return FShortName.Value(); }
    void SetShortName(const QString& Value) { FShortName.SetValue(this, Value); }
    const QString& Phone() const { return FPhone.Value(); }
    void SetPhone(const QString& Value) { FPhone.SetValue(this, Value); }
    const QString& Fax() const { return FFax.Value(); }
    void SetFax(const QString& Value) { FFax.SetValue(this, Value); }
    QString Caption() const override { return CompanyName(); }
    QString DisplayNumber() const;
    // The catalogue's data provider of the supplier's number, read once and kept; none when
    // the catalogue has none.
    TDataProvider* GetDataProvider();

    // From a data provider: number, names, phone, fax and address; anything else as the
    // persistence layer assigns.
    void Assign(const TInstantObject& Source) override;
    // Names, address, phone and fax all exactly those of Contact; False for no contact.
    bool SameAsProvider(const TInstantObject* Contact);
    // Every definition of Provider as a stored group of this supplier with its number and text;
    // the discount of a group that exists already stays, a new group has 0 %.
    void ImportDiscountGroupDefinitions(const TDataProvider& Provider);

    // A new group of this supplier in its connector, not stored.
    TInstantPtr<TDiscountGroup> CreateDiscountGroup();
    // The stored group of this supplier with exactly that number; none when absent or while
    // the user database is not connected.
    TInstantPtr<TDiscountGroup> FindDiscountGroup(const QString& GroupNumber);
    // The stored group whose number is the longest leading part of Code, else the default group.
    TInstantPtr<TDiscountGroup> FindDiscountGroupByCode(const QString& Code);
    // The stored group "000000"; without one (or while the user database is not connected) a
    // group "000000" "Netto" of 0 %, made in memory once and kept by the supplier.
    TInstantPtr<TDiscountGroup> GetDefaultDiscountGroup();
    // A new own price of this supplier for ProductId in its connector, not stored.
    TInstantPtr<TArticlePricing> CreateArticlePricing(const QString& ProductId);
    // The stored own price of this supplier for ProductId; none when absent or while the user
    // database is not connected.
    TInstantPtr<TArticlePricing> FindArticlePricing(const QString& ProductId);
    // How many rows of ClassName ("TArticlePricing" or "TDiscountGroup") belong to the supplier.
    int CountOwnRows(const QString& ClassName);
    // Deletes the supplier's own prices or groups: those loaded one by one, the rest in the
    // database in batches, each its own transaction; the connector is connected again
    // afterwards, so that nothing stale stays in its cache.
    void DeleteArticlePricings();
    void DeleteDiscountGroups();
    // Deletes the own rows of ClassName ("TArticlePricing" or "TDiscountGroup") inside the
    // transaction that the caller holds open on the user database: those loaded are disposed
    // of, the rest go with one statement, and nothing is connected again, so that a rollback
    // brings back rows and objects alike. After a commit the caller drops what the connector
    // keeps with ConnectOwnDatabaseAgain.
    void DeleteOwnRowsInTransaction(const QString& ClassName);
    // Connects the user database again, taking back the suppliers loaded before; raises while
    // a transaction is open.
    void ConnectOwnDatabaseAgain();
    // Deletes the own prices and groups; the supplier is customised and stored.
    void ClearOwnData();
    // Deletes the own data and takes the groups of the catalogue's data provider of its number,
    // when there is one; the supplier is not customised and stored.
    void ResetToProvider();
    // Own prices or groups, no data provider in the catalogue, or one that differs from it.
    bool HasOwnData();
    // Customised as HasOwnData says; stored.
    void UpdateIsCustomized();

protected:
    void Finalize() override;

private:
    TInstantSQLiteConnector& OwnDatabase();
    void DisposeLoadedOwnRows(TInstantSQLiteConnector& Database, const QString& ClassName);
    void DeleteOwnRows(const QString& ClassName);

    TInstantPtr<TDiscountGroup> FDefaultDiscountGroup;
    TInstantPtr<TDataProvider> FDataProvider;
    bool FDataProviderRead = false;
    TInstantPartOf<TAddress> FAddress{this, "Address"};
    TInstantString FCompanyName{this, "CompanyName", 50};
    TInstantString FFax{this, "Fax", 20};
    TInstantBoolean FIsCustomized{this, "IsCustomized"};
    TInstantString FPhone{this, "Phone", 20};
    TInstantString FShortName{this, "ShortName", 20};
};
