/*
 * Holds the one installed calculation and forwards calls to it, so that factors can start a walk
 * implemented elsewhere; installing again replaces the earlier one.
 */
#include "Common/Model/project/FactorCalculation.h"

#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

TFactorCalculation& Installed()
{
    // Created on first use, so installation does not depend on the order in which static objects
    // are initialised.
    static TFactorCalculation Calculation;
    return Calculation;
}

} // namespace

void InstallFactorCalculation(TFactorCalculation Calculation)
{
    Installed() = std::move(Calculation);
}

void RunFactorCalculation(TAbacusNode* Root, TFactorAccumulation First, TFactorAccumulation Second)
{
    if (!Installed())
        throw Exception(u"The factor calculation is not installed"_s);
    Installed()(Root, First, Second);
}
