#pragma once

#include "Common/AbacusNote.h"

// A user-defined value of a node.
class TCustomValue : public TAbacusCustomValue
{
    Q_GADGET
    INSTANT_OBJECT
};
