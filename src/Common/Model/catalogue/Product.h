#pragma once

#include "Common/Model/catalogue/Element.h"
#include "platform/persistence/InstantPart.h"

class TArticle;
class TArticlePricing;
class TDiscountGroup;
class TSupplier;

// A material with its suppliers' articles and its assemblies. Its prices come from its current
// article: the article of the most preferred supplier.
class TProduct : public TElement
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(bool CustomPricing READ CustomPricing)

public:
    const QString& ShortNumber() const { return FShortNumber.Value(); }
    // The number is the Id; its characters 8 to 13 are the short number.
    void SetNumber(const QString& Value) override;
    // The keywords of the text and of every article's text.
    void UpdateKeywords() override;
    QString GetUnitName() override;
    void SetUnitName(const QString& Value) { FUnitName.SetValue(this, Value); }

    // The articles: the target product's while the product is linked to one.
    int GetArticleCount();
    TArticle* GetArticle(int Index);
    void AddArticle(TInstantPtr<TArticle> Article);
    // The article whose supplier number is SupplierId, in any case; none when absent.
    TArticle* FindArticle(const QString& SupplierId);
    // The article of the first supplier of the priority list that has one not deleted; else
    // the first article not deleted; else the first article; none without articles. Chosen
    // again after the articles, the target or the priorities changed.
    virtual TArticle* GetCurrentArticle();
    void SetTargetProduct(TProduct* Product);

    // The current article's price of a unit; 0 without one.
    double GetArticlePriceValue() override;
    void SetArticlePriceValue(double Value) override;
    // The total of the product's taxes per unit; 0 without taxes.
    double GetArticleTaxValue() override;
    // The current article's supplier; without one the defaults' supplier.
    TSupplier* GetSupplier();
    // The current article's discount group; without a current article the default group of
    // the defaults' supplier.
    TInstantPtr<TDiscountGroup> GetDiscountGroup() override;
    // Gives the current article the group, when both exist.
    void SetDiscountGroup(TDiscountGroup* Group);
    // Whether the current article has an own price of the user.
    bool CustomPricing();
    // For the article scope: a factor of the folder chain set for this product; at the net
    // level the current article's own price; then the discount group's search. Other scopes
    // search as every subject does.
    TAbacusFactor* FindFactor(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level) override;
    void InvalidateCache() override;

    // --- what the product's assemblies ask of it
    TInstantParts* GetAssemblyParts() override { return &FAssemblies; }
    bool HasTargetProduct() const { return FTargetProduct.HasReference(); }
    bool HasAssemblyProvider() const { return FAssemblyProvider.HasReference(); }
    TProduct* MasterProduct() { return InstantCast<TProduct>(FMasterProduct.Value()); }

protected:
    // The articles' stored records follow the product's articles.
    void BeforeStore() override;
    void AttributeChanged(const TInstantAttribute& Attribute) override;
    void OwnedObjectChanged(TInstantObject* Part) override;

private:
    TInstantParts& EffectiveArticles();
    void DropCurrentArticle();
    TArticle* ChooseCurrentArticle();
    void SaveArticleInfos();

    TArticle* FCurrentArticle = nullptr;
    bool FCurrentArticleKnown = false;
    quint64 FPriorityGeneration = 0;
    TInstantParts FArticles{this, "Articles", "TArticle"};
    TInstantParts FAssemblies{this, "Assemblies", "TAssembly"};
    TInstantString FAssemblyDataProviderIds{this, "AssemblyDataProviderIds", 0};
    TInstantReference FAssemblyProvider{this, "AssemblyProvider", "TProduct"};
    TInstantInteger FAssemblyState{this, "AssemblyState"};
    TInstantInteger FCompleteness{this, "Completeness"};
    TInstantBoolean FHasFixedPriceAssemblies{this, "HasFixedPriceAssemblies"};
    TInstantParts FLabours{this, "Labours", "TLabour"};
    TInstantReference FMasterProduct{this, "MasterProduct", "TProduct"};
    TInstantFloat FMaxPriceVariation{this, "MaxPriceVariation"};
    TInstantMemo FMountingInstructions{this, "MountingInstructions"};
    TInstantMemo FMountingRequirements{this, "MountingRequirements"};
    TInstantInteger FPriceAlertLevel{this, "PriceAlertLevel"};
    TInstantReference FProductGroup{this, "ProductGroup", "TProductGroup"};
    TInstantReferences FRelatedLabours{this, "RelatedLabours", "TLabour"};
    TInstantString FShortNumber{this, "ShortNumber", 6};
    TInstantPart FSupplementalContent{this, "SupplementalContent", "TFolder"};
    TInstantReference FTargetProduct{this, "TargetProduct", "TProduct"};
    TInstantPart FTaxes{this, "Taxes", "TTaxes"};
    TInstantString FUnitName{this, "UnitName", 5};
};
