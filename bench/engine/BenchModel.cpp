#include "engine/BenchModel.h"

#include "engine/BenchLine.h"

namespace {

const bool Registered = [] {
    InstantRegisterClass<TBenchSubject>();
    InstantRegisterClass<TBenchFactor>();
    InstantRegisterClass<TBenchFolder>();
    InstantRegisterClass<TBenchLine>();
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
