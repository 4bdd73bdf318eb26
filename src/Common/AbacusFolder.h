#pragma once

#include "Common/AbacusContainerNode.h"
#include "Common/AbacusFactor.h"
#include "Common/AbacusFactorIndex.h"
#include "Common/AbacusFactors.h"

#include <memory>

// A container with the factors set on it, a description and the rounding step of its prices;
// subject nodes find the factor in effect for a scope and level through its factor searches.
class TAbacusFolder : public TAbacusContainerNode
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(double Precision READ GetPrecision WRITE SetPrecision)

public:
    // Nothing here; the business folder creates its own factor kind.
    virtual TInstantPtr<TAbacusFactor> CreateFactor(TAbacusScope Scope, TAbacusLevel Level);
    virtual bool GetHasFactors() { return FactorCount() > 0; }
    // The stored step, 0.01 when it is 0.
    virtual double GetPrecision() const;
    virtual void SetPrecision(double Precision);
    // A copy with its subtree in Connector (the folder's own when none is given); the project
    // answers a plain folder when AsFolder is true.
    virtual TInstantPtr<TAbacusFolder> CloneFolder(bool AsFolder, TInstantConnector* Connector = nullptr);
    // Nothing here; the business folder answers the user's default factor.
    virtual TAbacusFactor* FindDefaultFactor(TAbacusScope Scope, TAbacusLevel Level);

    TAbacusFactor* FindFactor(TAbacusScope Scope, TAbacusLevel Level) override;
    QString GetNumber() override { return Id(); }
    void SetNumber(const QString& Value) override { SetId(Value); }
    TAbacusNode* GetParent() const override;
    void InitPrice(TAbacusPrice& Price) override;
    TInstantParts& GetNodesAttribute() override { return FNodes; }
    TAbacusFolder* AsFolder() override { return this; }

    void AddFactor(TInstantPtr<TAbacusFactor> Factor) { FFactors.Add(std::move(Factor)); }
    void RemoveFactor(TAbacusFactor* Factor) { FFactors.Remove(Factor); }
    int FactorCount() const { return FFactors.Count(); }
    TAbacusFactor* Factor(int Index) const { return FFactors.Items(Index); }
    bool HasFactors() { return GetHasFactors(); }
    TAbacusFactor* EnsureFactor(TAbacusScope Scope, TAbacusLevel Level);
    // The first factor of this folder (then, with Inherit, of the folders above) that matches.
    TAbacusFactor* FindFactorFor(const TInstantObject* Context, TAbacusScope Scope, bool Inherit,
                                 TAbacusLevel Level) const;
    TAbacusFactor* FindContextFactor(const TInstantObject* Context, TAbacusScope Scope, TAbacusLevel Level);
    TAbacusFolder* GetParentFolder() const;
    double GetParentPrecision() const;
    QString GetEffectiveDescription() const;
    // For folders that serve as a subject's content: the node they show under.
    void SetParentNode(TAbacusNode* Node);

    void BeginUpdateFactors() { ++FFactorUpdateCount; }
    void EndUpdateFactors();
    void BeginDeepUpdate() { ++FDeepUpdateCount; }
    void EndDeepUpdate();
    bool IsUpdating() const;
    bool IsInDeepUpdate() const;

    const QString& Description() const { return FDescription.Value(); }
    void SetDescription(const QString& Value) { FDescription.SetValue(this, Value); }

protected:
    void AttributeChanged(const TInstantAttribute& Attribute) override;
    void OwnedObjectChanged(TInstantObject* Part) override;

private:
    const TAbacusFactorIndex& FactorIndex() const
    {
        if (!FFactorIndex || !FFactorIndex->IsCurrent())
            BuildFactorIndex();
        return *FFactorIndex;
    }
    void BuildFactorIndex() const;
    // The search of the chain itself, and the same through the index.
    TAbacusFactor* WalkFactors(const TInstantObject* Context, TAbacusScope Scope, bool Inherit,
                               TAbacusLevel Level) const;
    TAbacusFactor* SearchIndex(const TInstantObject* Context, TAbacusScope Scope, TAbacusLevel Level) const;

    TInstantMemo FDescription{this, "Description"};
    TInstantPartsOf<TAbacusFactor> FFactors{this, "Factors"};
    TInstantPartsOf<TAbacusNode> FNodes{this, "Nodes"};
    TInstantFloat FPrecision{this, "Precision"};
    int FFactorUpdateCount = 0;
    int FDeepUpdateCount = 0;
    TAbacusNode* FParentNode = nullptr;
    // Made on the first search of a calculation; most content folders never need one.
    mutable std::unique_ptr<TAbacusFactorIndex> FFactorIndex;
};
