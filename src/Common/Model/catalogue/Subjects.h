#pragma once

// The catalogue subjects, declared with their stored attributes; their behaviour comes with
// the catalogue itself.
#include "Common/AbacusSubject.h"
#include "Common/Model/catalogue/ChangeLog.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"

// Anything a line can take a quantity of; its number is its Id.
class TSubject : public TAbacusSubject
{
    Q_GADGET
    INSTANT_OBJECT
};

// A catalogue element: a product, a labour item, an addition or a module.
class TElement : public TSubject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    const QString& Keywords() const { return FKeywords.Value(); }
    const QString& ChangeLog() const { return FChangeLog.Value(); }
    const QDateTime& UpdateTime() const { return FUpdateTime.Value(); }
    // Appends an entry to the change log, of which the last ChangeLogCapacity characters stay.
    void AddChangeLogEntry(const QString& Entry, const QDateTime& When);
    // Keywords := the distinct words of the text.
    virtual void UpdateKeywords();

protected:
    // Every store refreshes the update time and the keywords.
    void BeforeStore() override;
    void SetKeywords(const QString& Value) { FKeywords.SetValue(this, Value); }

private:
    TInstantString FAlias{this, "Alias", 30};
    TInstantString FCategory{this, "Category", 3};
    // The log keeps more than the 255 characters of the old declaration.
    TInstantString FChangeLog{this, "ChangeLog", int(ChangeLogCapacity)};
    TInstantDateTime FCreateTime{this, "CreateTime"};
    TInstantReference FDataProvider{this, "DataProvider", "TDataProvider"};
    TInstantDateTime FDeleteTime{this, "DeleteTime"};
    TInstantBoolean FIsStudied{this, "IsStudied"};
    TInstantString FKeywords{this, "Keywords", 255};
    TInstantInteger FStatus{this, "Status"};
    TInstantString FSubstituteId{this, "SubstituteId", 0};
    TInstantDateTime FSubstituteTime{this, "SubstituteTime"};
    TInstantString FText{this, "Text", 200};
    TInstantString FTradeCode{this, "TradeCode", 4};
    TInstantDateTime FUpdateTime{this, "UpdateTime"};
};

// A material with its suppliers' articles and its assemblies.
class TProduct : public TElement
{
    Q_GADGET
    INSTANT_OBJECT

public:
    const QString& ShortNumber() const { return FShortNumber.Value(); }
    // The number is the Id; its characters 8 to 13 are the short number.
    void SetNumber(const QString& Value) override;
    // The keywords of the text and of every article's text.
    void UpdateKeywords() override;
    // The total of the product's taxes per unit; 0 without taxes.
    double GetArticleTaxValue() const;

private:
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

// A labour item: minutes (or a work price) of work.
class TLabour : public TElement
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantBoolean FIsWorkPrice{this, "IsWorkPrice"};
    TInstantReference FLabourGroup{this, "LabourGroup", "TLabourGroup"};
    TInstantFloat FPrice{this, "Price"};
    TInstantReference FProduct{this, "Product", "TProduct"};
};

// A percentage on the article price and labour of the node it is added to.
class TAddition : public TElement
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantFloat FArticlePercent{this, "ArticlePercent"};
    TInstantFloat FLabourPercent{this, "LabourPercent"};
};

// A stored group of lines.
class TModule : public TElement
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantPart FContent{this, "Content", "TFolder"};
};

// A mounting variant of an element; its Id is the two-character assembly code.
class TAssembly : public TSubject
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantFloat FArticlePrice{this, "ArticlePrice"};
    TInstantPart FContent{this, "Content", "TFolder"};
    TInstantReference FDataProvider{this, "DataProvider", "TDataProvider"};
    TInstantDateTime FDeleteTime{this, "DeleteTime"};
    TInstantBoolean FIsAutoGenerated{this, "IsAutoGenerated"};
    TInstantBoolean FIsFixedPrice{this, "IsFixedPrice"};
    TInstantBoolean FIsLocked{this, "IsLocked"};
    TInstantBoolean FIsOptionalContentImposed{this, "IsOptionalContentImposed"};
    TInstantFloat FLabourPrice{this, "LabourPrice"};
    TInstantPart FOptionalContent{this, "OptionalContent", "TFolder"};
    TInstantInteger FOptionalContentPreviewLevel{this, "OptionalContentPreviewLevel"};
};

// A kind of assembly; its Id is the assembly code ("00" none).
class TAssemblyType : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    QString Caption() const override { return FText.Value(); }

private:
    TInstantString FDescription{this, "Description", 0};
    TInstantBoolean FIsActive{this, "IsActive"};
    TInstantBoolean FIsCustom{this, "IsCustom"};
    TInstantString FText{this, "Text", 50};
    TInstantString FTitle{this, "Title", 0};
};
