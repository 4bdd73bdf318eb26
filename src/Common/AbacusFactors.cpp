#include "Common/AbacusFactors.h"

struct TAbacusFactors::TPrepared
{
    TInstantPtr<TAbacusFactor> Cost, Gross, Net;
    int Depth = 0;

    void Keep(const TAbacusFactors& Set)
    {
        Cost = Set.FCost;
        Gross = Set.FGross;
        Net = Set.FNet;
    }
    // The originals back into Set, which holds them again alone.
    void Restore(TAbacusFactors& Set)
    {
        Set.FCost = std::move(Cost);
        Set.FGross = std::move(Gross);
        Set.FNet = std::move(Net);
    }
};

TAbacusFactors::TAbacusFactors() = default;

TAbacusFactors::~TAbacusFactors() = default;

void TAbacusFactors::SetFactor(TAbacusLevel Level, TAbacusFactor* Factor)
{
    switch (Level) {
    case lvNet:
        SetNetFactor(Factor);
        break;
    case lvCost:
        SetCostFactor(Factor);
        break;
    case lvGross:
        SetGrossFactor(Factor);
        break;
    case lvBase:
    case lvList:
        break;
    }
}

// In level order; Base has no factor.
void TAbacusFactors::ApplyTo(TAbacusPrice& Price) const
{
    for (const TAbacusFactor* Factor : {FList.get(), FNet.get(), FCost.get(), FGross.get()})
        if (Factor)
            Factor->ApplyTo(&Price);
}

void TAbacusFactors::ApplySideBySide(TAbacusPrice& Price, const TAbacusFactors& First,
                                     const TAbacusFactors& Second)
{
    // Side by side equals one set after the other only while no part takes factors of both.
    Q_ASSERT([&] {
        for (TAbacusLevel A : {lvList, lvNet, lvCost, lvGross})
            for (TAbacusLevel B : {lvList, lvNet, lvCost, lvGross})
                if (First.GetFactor(A) && Second.GetFactor(B) &&
                    First.GetFactor(A)->GetScope() == Second.GetFactor(B)->GetScope())
                    return false;
        return true;
    }());
    for (TAbacusLevel Level : {lvList, lvNet, lvCost, lvGross})
        for (const TAbacusFactors* Set : {&First, &Second})
            if (const TAbacusFactor* Factor = Set->GetFactor(Level))
                Factor->ApplyTo(&Price);
}

bool TAbacusFactors::NeedsPreparation() const
{
    for (TAbacusLevel Level : AbacusLevels)
        if (const TAbacusFactor* Factor = GetFactor(Level); Factor && Factor->NeedsPreparation())
            return true;
    return false;
}

int TAbacusFactors::PrepareDepth() const
{
    return FPrepared ? FPrepared->Depth : 0;
}

void TAbacusFactors::BeginPrepare()
{
    // Inside a preparation the set holds the prepared copies, which may need no preparation
    // themselves; a nested begin still counts, so that only the outermost end restores.
    if (PrepareDepth() > 0) {
        ++FPrepared->Depth;
        return;
    }
    if (!NeedsPreparation())
        return;
    if (!FPrepared)
        FPrepared = std::make_unique<TPrepared>();
    FPrepared->Depth = 1;
    FPrepared->Keep(*this);
    try {
        for (TAbacusLevel Level : {lvNet, lvCost, lvGross}) {
            TAbacusFactor* Factor = GetFactor(Level);
            if (!Factor)
                continue;
            TInstantPtr<TAbacusFactor> Prepared =
                InstantCast<TAbacusFactor>(Factor->Clone(Factor->Connector()));
            Prepared->DoPrepare();
            SetFactor(Level, Prepared.get());
        }
    } catch (...) {
        // Left as before, so that a later preparation starts from the outermost level again.
        FPrepared->Restore(*this);
        FPrepared->Depth = 0;
        throw;
    }
}

void TAbacusFactors::EndPrepare()
{
    if (PrepareDepth() == 0)
        return;
    if (--FPrepared->Depth == 0)
        FPrepared->Restore(*this);
}

void TAbacusFactors::Assign(const TAbacusFactors& Source)
{
    FCost = Source.FCost;
    FGross = Source.FGross;
    FNet = Source.FNet;
}

void TAbacusFactors::Reset()
{
    FCost.reset();
    FGross.reset();
    FList.reset();
    FNet.reset();
    FPrepared.reset();
}
