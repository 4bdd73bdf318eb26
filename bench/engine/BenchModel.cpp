/*
 * Registers the three bench classes during static initialisation, and creates the factors of a
 * bench folder with their scope and level already set.
 */
#include "engine/BenchModel.h"

namespace {

const bool Registered = [] {
    InstantRegisterClass<TBenchSubject>();
    InstantRegisterClass<TBenchFactor>();
    InstantRegisterClass<TBenchFolder>();
    return true;
}();

} // namespace

TInstantPtr<TAbacusFactor> TBenchFolder::CreateFactor(TAbacusScope Scope, TAbacusLevel Level)
{
    TInstantPtr<TBenchFactor> Factor = InstantCreate<TBenchFactor>();
    Factor->SetScope(Scope);
    Factor->SetLevel(Level);
    return Factor;
}
