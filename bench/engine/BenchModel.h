/*
 * Gives the engine concrete subjects, factors and folders to calculate with. A subject keeps its
 * three prices in attributes of its own, and a folder creates factors that decide by level, scope
 * and context whether they apply.
 */
#pragma once

#include "Common/AbacusFolder.h"
#include "Common/AbacusSubject.h"

// A catalogue item with prices of its own.
class TBenchSubject : public TAbacusSubject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    double GetArticlePriceValue() override { return FArticlePrice.Value(); }
    void SetArticlePriceValue(double Value) override { FArticlePrice.SetValue(this, Value); }
    double GetArticleTaxValue() override { return FArticleTax.Value(); }
    void SetArticleTaxValue(double Value) override { FArticleTax.SetValue(this, Value); }
    double GetLabourPriceValue() override { return FLabourPrice.Value(); }
    void SetLabourPriceValue(double Value) override { FLabourPrice.SetValue(this, Value); }

private:
    TInstantFloat FArticlePrice{this, "ArticlePrice"};
    TInstantFloat FArticleTax{this, "ArticleTax"};
    TInstantFloat FLabourPrice{this, "LabourPrice"};
};

// A folder factor as the business layer has it: any node below the folder may use it.
class TBenchFactor : public TAbacusFactor
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // The scope is held as a plain integer, and the cast back does no range check.
    TAbacusScope GetScope() const override { return TAbacusScope(FScope.Value()); }
    void SetScope(TAbacusScope Scope) { FScope.SetValue(this, Scope); }
    bool Matches(const TInstantObject* Context, TAbacusLevel Level, TAbacusScope Scope) const override
    {
        // Level and scope must both be equal, while the context need only be a node: a labour
        // factor at lvNet does not match an article request at lvNet.
        return this->Level() == Level && GetScope() == Scope && AbacusIsA<TAbacusNode>(Context);
    }

private:
    TInstantInteger FScope{this, "Scope"};
};

class TBenchFolder : public TAbacusFolder
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // Leaves the new factor's value for the caller to set.
    TInstantPtr<TAbacusFactor> CreateFactor(TAbacusScope Scope, TAbacusLevel Level) override;
};
