#include "AbacusSubject.h"

#include "AbacusFolder.h"

namespace {

const bool Registered = [] {
    InstantRegisterClass<TAbacusSubject>();
    return true;
}();

} // namespace

TInstantPtr<TAbacusFolder> TAbacusSubject::CreateContent(TAbacusNode*)
{
    return nullptr;
}

TAbacusFactor* TAbacusSubject::FindFactor(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level)
{
    return Folder ? Folder->FindFactorFor(this, Scope, true, Level) : nullptr;
}

void TAbacusSubject::DoRepairContent()
{
    if (TAbacusFolder* Content = GetContent())
        Content->Repair();
}

TAbacusFactor* TAbacusSubject::FindFactorIn(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level)
{
    if (TAbacusFactor* Found = FindFactor(Folder, Scope, Level))
        return Found;
    return Folder ? Folder->FindFactor(Scope, Level) : nullptr;
}
