#pragma once

#include "Common/Model/catalogue/Element.h"
#include "platform/persistence/InstantPart.h"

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
    TInstantParts* GetAssemblyParts() override { return &FAssemblies; }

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
