#pragma once

#include "Common/AbacusSubject.h"

// Anything a line can take a quantity of; its number is its Id.
class TSubject : public TAbacusSubject
{
    Q_GADGET
    INSTANT_OBJECT
};
