#pragma once

// Substitution lists (which subject replaces which), declared with their stored attributes;
// their behaviour comes with the substitutions themselves.
#include "Common/AbacusObject.h"
#include "platform/persistence/InstantPart.h"

class TSubstitution : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantParts FItems{this, "Items", "TSubstitutionItem"};
};

class TSubstitutionItem : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantInteger FDirection{this, "Direction"};
    TInstantString FFromNumber{this, "FromNumber", 20};
    TInstantString FToNumber{this, "ToNumber", 20};
};
