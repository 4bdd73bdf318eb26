#pragma once

#include "Common/Model/catalogue/Element.h"
#include "platform/persistence/InstantPart.h"

#include <vector>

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
    Q_PROPERTY(QString SupplierNames READ SupplierNames)
    Q_PROPERTY(QString MasterProductDisplayNumber READ MasterProductDisplayNumber)
    Q_PROPERTY(QString AssemblyProviderNumber READ AssemblyProviderNumber WRITE SetAssemblyProviderNumber)

public:
    const QString& ShortNumber() const { return FShortNumber.Value(); }
    // The keywords of the text and of every article's text.
    void UpdateKeywords() override;
    QString GetUnitName() override;
    // Text, category, trade code and group and unit are the target's while the product is
    // linked to one; setting them is ignored then.
    void SetUnitName(const QString& Value) override;
    QString GetText() override;
    void SetText(const QString& Value) override;
    QString GetCategory() override;
    void SetCategory(const QString& Value) override;
    QString GetTradeCode() override;
    void SetTradeCode(const QString& Value) override;
    TTradeGroup* GetTradeGroup() override;
    void SetTradeGroup(TTradeGroup* Group) override;
    // "(Materiale mangler)" when the target is gone; the target's while linked; else the
    // text, or the current article's when the text is empty.
    QString Caption() const override;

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
    TProduct* TargetProduct() { return InstantCast<TProduct>(FTargetProduct.Value()); }
    // Linked to a target of the product's own number: a local product mirroring the catalogue.
    bool HasTargetWithSameNumber();
    // Links the product to the stored product of its own number, or drops that link.
    void SetLinkedToCatalogue(bool Value);
    // A product linked to a target of its own number takes the target's text, category,
    // trade code, unit, articles and taxes and drops the link, unless KeepCatalogueLink; then
    // a product with an assembly provider takes copies of the provider's assemblies.
    TSubject* Detach(TLocalizer* Localizer) override;
    bool GetIsDetached() override;
    bool GetIsCatalogueBound() override;
    bool GetIsDiscontinued() override;
    // A target or an assembly provider that is named but gone.
    bool GetHasWarning() override;
    // Critical while the product's price alert level is above 0.
    TAlertLevel GetAlertLevel() override { return FPriceAlertLevel.Value() > 0 ? alCritical : alNone; }
    QString GetBarcodeNumber() override { return GetNumber(); }
    TSubjectType GetSubjectType() override { return stProduct; }
    // "Materiale".
    QString GetSubjectTypeName() override;
    // Two digits, five and six, each group after a point: 10.02020.000737.
    static const QString NumberMask;
    QString GetNumberMask() override;
    // Thirteen digits.
    bool GetIsNumberComplete() override;
    // The later of the product's own update time and its current article's.
    QDateTime GetUpdateTime() override;
    // The article price can be edited on a local product that mirrors no catalogue product;
    // the labour price is its assemblies'.
    bool GetCanEditArticlePrice() override { return GetIsDetached(); }
    bool GetCanEditLabourPrice() override { return false; }
    // 3 with exactly one assembly, else 1.
    int GetKindCode() override { return GetAssemblyCount() == 1 ? 3 : 1; }
    // The image address of the first article that has one.
    QString GetImageUrl();
    // "supplier short name, group caption"; empty without a discount group.
    QString GetDiscountGroupCaption();
    // A catalogue product whose number begins with "99".
    bool IsCustomNumber() { return !IsLocal() && GetNumber().startsWith(u"99"); }
    // The provider's (followed to its end) while the product has one; setting is ignored then.
    QString MountingInstructions();
    void SetMountingInstructions(const QString& Value);
    QString MountingRequirements();
    void SetMountingRequirements(const QString& Value);

    // --- price comparison over the articles not deleted; without AllArticles the articles
    // whose package price the user accepted are left out
    double GetLowestArticlePrice(bool AllArticles);
    // The largest deviation from the lowest price in percent; 0 with fewer than two articles.
    double GetPriceVariation(bool AllArticles);
    // |Value - Base| / Base in percent; 0 when they are equal or Base is 0.
    static double PriceDeviationPercent(double Base, double Value);
    // The short names of the suppliers of the articles not deleted, sorted, each once.
    QString SupplierNames();

    // --- master products and variants
    // The products whose master this product is, read from the catalogue on each call (held
    // here they would hold their master in turn, and neither would ever be freed).
    std::vector<TInstantPtr<TProduct>> MasterOfProducts();
    bool IsMaster() { return !MasterOfProducts().empty(); }
    QString MasterProductDisplayNumber();
    // The product becomes a variant of Master; without assemblies of its own it uses the
    // master's.
    void AttachToMaster(TProduct* Master);

    // --- the assembly provider, whose assemblies the product uses instead of its own
    TProduct* AssemblyProvider() { return InstantCast<TProduct>(FAssemblyProvider.Value()); }
    void SetAssemblyProvider(TProduct* Product) { FAssemblyProvider.SetValue(Product); }
    // The end of the provider chain; this product without a provider. A chain that comes back
    // ends before the repetition.
    TProduct* GetFinalAssemblyProvider();
    QString AssemblyProviderNumber();
    // The provider becomes the single product of that number; none for another answer.
    void SetAssemblyProviderNumber(const QString& Number);
    // Empties the own assemblies and takes copies of the provider's; raises without one. The
    // lines of a local product's copies then use the project's copies of their subjects, made
    // through Localizer when one is given.
    void DetachAssemblyProvider(TLocalizer* Localizer = nullptr);
    // Generated assemblies that are withdrawn, or that Source lacks or has otherwise, go; the
    // codes of Source that this product lacks come as generated, unlocked copies.
    void RefreshGeneratedAssemblies(TProduct* Source);
    bool GetHasAssemblies() override;
    // With a provider, a product is equal to its provider, to a product of the same provider
    // and to a product that uses it as provider; else the assemblies are compared.
    bool IsEqualTo(TElement* Other, const TEqualityOptions& Options) override;
    bool GetHasRelatedLabours() override;
    // With exactly one assembly, that assembly's labour; else nothing changes or shows.
    void SetLabourPriceValue(double Minutes) override;
    QString GetDisplayLabourValue() override;
    // The assembly with the lowest code in ordinal order; none without assemblies.
    TAssembly* FirstAssemblyByCode();
    // The master's answer, else the provider's; failing those, whether the product's own
    // supplemental content holds a node.
    bool GetHasSupplementalContent() override;
    // The lines offered with the product, made empty on first use.
    TAbacusFolder* SupplementalContent();
    // Whether the product's own supplemental content holds a node.
    bool HasOwnSupplementalContent();
    // The subjects of the active lines of the supplemental content of the source (the masters
    // that have some, then the final provider), and of this product's own when that is
    // another.
    void AddSupplementalContent(TSubjectList& List) override;

    // The current article's price of a unit; 0 without one.
    double GetArticlePriceValue() override;
    void SetArticlePriceValue(double Value) override;
    // The total of the product's taxes per unit; 0 without taxes.
    // Keeps its article objects as it keeps its assemblies, matched by supplier identifier.
    void CopyFrom(TSubject* Source) override;
    double GetArticleTaxValue() override;
    // The taxes combined into one; ignored while linked to a target.
    void SetArticleTaxValue(double Value) override;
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
    // The own assemblies; with a provider, copies of the provider's, made on first use and
    // never stored.
    TInstantParts* GetAssemblyParts() override;
    // The number is the Id; its characters 8 to 13 are the short number. The variants of a
    // renumbered master follow it.
    void SetNumber(const QString& Value) override;
    bool HasTargetProduct() const { return FTargetProduct.HasReference(); }
    bool HasAssemblyProvider() const { return FAssemblyProvider.HasReference(); }
    TProduct* MasterProduct() { return InstantCast<TProduct>(FMasterProduct.Value()); }

protected:
    // The articles' stored records follow the product's articles.
    void BeforeStore() override;
    // With a provider the product stores no assemblies of its own.
    void DoStore() override;
    void AttributeChanged(const TInstantAttribute& Attribute) override;
    // Nothing with a provider; else the assemblies' content.
    void DoCrawlContent(TAbacusCrawler& Crawler) override;
    void OwnedObjectChanged(TInstantObject* Part) override;

private:
    TInstantParts& EffectiveArticles();
    // The articles price comparison looks at.
    std::vector<TArticle*> ComparedArticles(bool AllArticles);
    // Whether a named reference finds nothing.
    static bool IsMissing(TInstantReference& Reference);
    // Linked and the target is another object.
    TProduct* LinkedTarget();
    void TakeTargetValues(TProduct& Target);
    TProduct* SupplementalSource();
    void DropProviderAssemblies();
    void UpdateDeleteTime();
    // What the lists of the catalogue show without reading the assemblies: whether one has a
    // fixed price, the highest fixed-price state and their data providers.
    void DeriveAssemblySummary();
    void DropCurrentArticle();
    TArticle* ChooseCurrentArticle();
    void SaveArticleInfos();

    // Variants that follow a new number of this master, stored with it. They name the master
    // by its number, so that neither holds the other.
    std::vector<TInstantPtr<TProduct>> FRenumberedVariants;
    bool FProviderAssembliesCopied = false;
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
