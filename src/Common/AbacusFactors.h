#pragma once

#include "Common/AbacusFactor.h"

#include <memory>

// The four factors in effect for one node and scope, applied in level order. A set can swap
// in prepared copies of its factors for the length of one calculation. Sets are caches that
// subject nodes rebuild after every dirtying; they are never stored, so they are plain values
// and not persistent objects (a line holds two of them).
class TAbacusFactors : public IAbacusFactorSet
{
    Q_GADGET
    Q_PROPERTY(TAbacusFactor* CostFactor READ CostFactor WRITE SetCostFactor)
    Q_PROPERTY(TAbacusFactor* GrossFactor READ GrossFactor WRITE SetGrossFactor)
    Q_PROPERTY(TAbacusFactor* ListFactor READ ListFactor WRITE SetListFactor)
    Q_PROPERTY(TAbacusFactor* NetFactor READ NetFactor WRITE SetNetFactor)

public:
    TAbacusFactors();
    TAbacusFactors(const TAbacusFactors&) = delete;
    TAbacusFactors& operator=(const TAbacusFactors&) = delete;
    ~TAbacusFactors();

    TAbacusFactor* CostFactor() const { return FCost.get(); }
    void SetCostFactor(TAbacusFactor* Factor) { FCost = Factor; }
    TAbacusFactor* GrossFactor() const { return FGross.get(); }
    void SetGrossFactor(TAbacusFactor* Factor) { FGross = Factor; }
    TAbacusFactor* ListFactor() const { return FList.get(); }
    void SetListFactor(TAbacusFactor* Factor) { FList = Factor; }
    TAbacusFactor* NetFactor() const { return FNet.get(); }
    void SetNetFactor(TAbacusFactor* Factor) { FNet = Factor; }

    // Nothing for lvBase.
    TAbacusFactor* GetFactor(TAbacusLevel Level) const;
    // Net, Cost and Gross only; the list factor is set directly.
    void SetFactor(TAbacusLevel Level, TAbacusFactor* Factor);
    void ApplyTo(TAbacusPrice& Price) const override;
    bool NeedsPreparation() const;
    // Nested; only the outermost pair swaps the prepared copies in and the originals back.
    void BeginPrepare();
    void EndPrepare();
    int PrepareDepth() const { return FPrepareDepth; }
    // The Cost, Gross and Net references (not the list factor).
    void Assign(const TAbacusFactors& Source);
    // Empty again, as a new set.
    void Reset();

private:
    TInstantPtr<TAbacusFactor> FCost;
    TInstantPtr<TAbacusFactor> FGross;
    TInstantPtr<TAbacusFactor> FList;
    TInstantPtr<TAbacusFactor> FNet;
    std::unique_ptr<TAbacusFactors> FBackup;
    int FPrepareDepth = 0;
};
