#include "Common/AbacusFactors.h"

TAbacusFactors::TAbacusFactors() = default;

TAbacusFactors::~TAbacusFactors() = default;

TAbacusFactor* TAbacusFactors::GetFactor(TAbacusLevel Level) const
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

void TAbacusFactors::ApplyTo(TAbacusPrice& Price) const
{
    for (TAbacusLevel Level : AbacusLevels)
        if (const TAbacusFactor* Factor = GetFactor(Level))
            Factor->ApplyTo(&Price);
}

bool TAbacusFactors::NeedsPreparation() const
{
    for (TAbacusLevel Level : AbacusLevels)
        if (const TAbacusFactor* Factor = GetFactor(Level); Factor && Factor->NeedsPreparation())
            return true;
    return false;
}

void TAbacusFactors::BeginPrepare()
{
    // Inside a preparation the set holds the prepared copies, which may need no preparation
    // themselves; a nested begin still counts, so that only the outermost end restores.
    if (FPrepareDepth > 0) {
        ++FPrepareDepth;
        return;
    }
    if (!NeedsPreparation())
        return;
    FPrepareDepth = 1;
    if (!FBackup)
        FBackup = std::make_unique<TAbacusFactors>();
    FBackup->Assign(*this);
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
        Assign(*FBackup);
        FPrepareDepth = 0;
        throw;
    }
}

void TAbacusFactors::EndPrepare()
{
    if (FPrepareDepth == 0)
        return;
    if (--FPrepareDepth == 0)
        Assign(*FBackup);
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
    FBackup.reset();
    FPrepareDepth = 0;
}
