#pragma once

#include "Common/AbacusFactor.h"
#include "Common/AbacusFactorIndex.h"

#include <cstdint>
#include <memory>

namespace AbacusDetail {
// Starts above the zero of a set never built.
inline thread_local std::uint64_t FactorInputs = 1;
} // namespace AbacusDetail

// The change count of what the factor searches of lines read. A subject node keeps its factor
// sets across dirtying for as long as the count stands where it stood when they were built, so
// whatever changes an input of a line's factor search must move it (Changed), on the thread
// that calculates:
// - a factor's attributes and details: the factor does, once it has an owner;
// - the factor list of a folder: the folder does;
// - a node or content folder leaving its place: the node and the folder do (a node that
//   arrives somewhere refreshes its subtree, which drops the sets below it);
// - what a reader or a refresh writes into calculation objects without notice: every
//   calculation object does after it was read or refreshed;
// - every further input of a factor's Matches, a subject's FindFactor or a folder's
//   FindDefaultFactor: the class that adds the input moves the count when it changes (the
//   business classes: a product's current article and supplier priorities, its article
//   pricing, its discount group, the project's special discounts and notion switches, the
//   user's default factors, the preference OptionIgnoreDiscount).
// Inputs of a single line drop that line's sets instead (TAbacusSubjectNode::DropFactors): its
// subject (the node does), and what the business line adds (its assembly code, its own article
// value).
class TAbacusFactorInputs
{
public:
    static std::uint64_t Count() { return AbacusDetail::FactorInputs; }
    // Every input of a line's search is an input of the folders' factor indexes, too.
    static void Changed()
    {
        ++AbacusDetail::FactorInputs;
        TAbacusCalculationScope::FactorsChanged();
    }
};

// The four factors in effect for one node and scope, applied in level order. A set can swap
// in prepared copies of its factors for the length of one calculation. Sets are caches that
// subject nodes rebuild when an input of their search changed (TAbacusFactorInputs); they are
// never stored, so they are plain values and not persistent objects (a line holds two of them).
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
    TAbacusFactor* GetFactor(TAbacusLevel Level) const
    {
        switch (Level) {
        case lvList:
            return ListFactor();
        case lvNet:
            return NetFactor();
        case lvCost:
            return CostFactor();
        case lvGross:
            return GrossFactor();
        case lvBase:
            break;
        }
        return nullptr;
    }
    // Net, Cost and Gross only; the list factor is set directly.
    void SetFactor(TAbacusLevel Level, TAbacusFactor* Factor);
    void ApplyTo(TAbacusPrice& Price) const override;
    // Both sets as each applies alone, level by level side by side: the factors of a set
    // searched for its scope write that scope's part only, and the two chains of rounding
    // divisions overlap.
    static void ApplySideBySide(TAbacusPrice& Price, const TAbacusFactors& First,
                                const TAbacusFactors& Second);
    bool NeedsPreparation() const;
    // Nested; only the outermost pair swaps the prepared copies in and the originals back.
    void BeginPrepare();
    void EndPrepare();
    int PrepareDepth() const;
    // The Cost, Gross and Net references (not the list factor).
    void Assign(const TAbacusFactors& Source);
    // Empty again, as a new set.
    void Reset();

private:
    TInstantPtr<TAbacusFactor> FCost;
    TInstantPtr<TAbacusFactor> FGross;
    TInstantPtr<TAbacusFactor> FList;
    TInstantPtr<TAbacusFactor> FNet;
    // The originals while prepared copies stand in, and the nesting of the preparations; made
    // for sets that ever needed preparation.
    struct TPrepared;
    std::unique_ptr<TPrepared> FPrepared;
};
