#pragma once

#include "Common/AbacusAgent.h"
#include "Common/Model/project/FactorCalculation.h"

#include <array>

// Sums, for up to two factors, the totals of the lines below its root that the factor governs
// at its scope and level (the very object, not an equal one), each line's total times its
// multiplier up to the root. Lines that calculate through content do not count themselves.
class TFactorCalculationAgent : public TAbacusAgent
{
public:
    TFactorCalculationAgent(TAbacusNode* Root, TFactorAccumulation First, TFactorAccumulation Second);

    // Makes the folders' fixed-cost update and the factors' recalculations walk with this agent.
    static void Install();

protected:
    void Process(TAbacusNode* Node) override;

private:
    std::array<TFactorAccumulation, 2> FPairs;
};
