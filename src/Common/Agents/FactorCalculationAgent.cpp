/*
 * Adds up line totals for the model's factor calculation, which reaches this agent through the
 * function that Install registers. The sums go into the callers' accumulators, so the agent itself
 * can be dropped after the walk.
 */
#include "Common/Agents/FactorCalculationAgent.h"

#include "Common/Model/project/Line.h"

TFactorCalculationAgent::TFactorCalculationAgent(TAbacusNode* Root, TFactorAccumulation First,
                                                 TFactorAccumulation Second)
    : TAbacusAgent(Root, false)
    , FPairs{First, Second}
{
}

void TFactorCalculationAgent::Install()
{
    InstallFactorCalculation([](TAbacusNode* Root, TFactorAccumulation First, TFactorAccumulation Second) {
        TFactorCalculationAgent(Root, First, Second).Execute();
    });
}

void TFactorCalculationAgent::Process(TAbacusNode* Node)
{
    auto* Line = AbacusCast<TLine>(Node);
    if (!Line || Line->HasContent())
        return;
    for (const TFactorAccumulation& Pair : FPairs) {
        if (!Pair.Factor || !Pair.Accumulator)
            continue;
        const std::optional<TAbacusLevel> Level = Pair.Factor->Level();
        if (!Level || Line->FindFactor(Pair.Factor->GetScope(), *Level) != Pair.Factor)
            continue;
        // A copy is scaled, so the line's own total stays: 100 under a multiplier of 3 adds 300.
        TAbacusPrice Total = Line->Total();
        Total.Multiply(Line->MultiplierFor(Root()));
        Pair.Accumulator->Add(Total);
    }
}
