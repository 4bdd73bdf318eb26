#pragma once

#include "Common/AbacusFactor.h"

class TAbacusNode;

// The base of the program's factors: level names per scope, the discount detail, and the
// fastening detail that a project can switch off for a product.
class TFactor : public TAbacusFactor
{
    Q_GADGET
    INSTANT_OBJECT

public:
    enum TContextType { ctFolder = 0, ctSupplier = 1, ctDiscountGroup = 2, ctProduct = 3, ctOther = 4 };

    QString GetContextCaption() const override;
    QString GetFactorTypeName() const override;
    bool NeedsPreparation() const override;
    void Prepare() override;

    TContextType ContextType() const;
    // For Base, List and Net the discount the value gives, (1 - Value) x 100; for Cost and
    // Gross the value in percent.
    double DiscountPercent() const;
    // The negated "Rabat" detail when there is one, else DiscountPercent.
    double GetDiscount() const;
    void SetDiscount(double Percent);

    using TAbacusFactor::ApplyToNodes;
    // Adds to Price the totals of the lines below Root that this factor governs, each times
    // its multiplier up to Root; nothing unless both are given.
    void ApplyToNodes(TAbacusNode* Root, TAbacusCombo* Price);
};

// A factor that a folder holds for one of its own levels; it matches whatever node asks.
class TFolderFactor : public TFactor
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Scope READ ScopeText)

public:
    QString Caption() const override;
    TInstantObject* GetContext() const override;
    TAbacusScope GetScope() const override;
    bool Matches(const TInstantObject* Context, TAbacusLevel Level, TAbacusScope Scope) const override;
    virtual void SetScope(TAbacusScope Scope);
    const QString& ScopeText() const { return FScope.Value(); }

private:
    TInstantString FScope{this, "Scope", 10};
    // The scope read from the text last seen, for the calculation that asks on every line and
    // level. The seen text is held, so its buffer cannot come back with other contents.
    mutable QString FScopeSeen;
    mutable TAbacusScope FScopeCache = scArticle;
};

// The name of a scope as the folder factors store it: "Article" or "Labour".
QString AbacusScopeText(TAbacusScope Scope);
