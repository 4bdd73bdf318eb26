#pragma once

#include <functional>

class TAbacusCombo;
class TAbacusFactor;
class TAbacusNode;

// One factor and the price that collects the totals of the lines it governs.
struct TFactorAccumulation
{
    TAbacusFactor* Factor = nullptr;
    TAbacusCombo* Accumulator = nullptr;
};

// Adds to each accumulation the totals of the lines below Root whose factor in effect at the
// factor's scope and level is that very factor, each times the line's multiplier up to Root.
// The walk is an agent of a higher layer, which installs it at start.
using TFactorCalculation =
    std::function<void(TAbacusNode* Root, TFactorAccumulation First, TFactorAccumulation Second)>;

void InstallFactorCalculation(TFactorCalculation Calculation);
// Raises when no walk has been installed.
void RunFactorCalculation(TAbacusNode* Root, TFactorAccumulation First, TFactorAccumulation Second = {});
