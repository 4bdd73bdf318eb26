#pragma once

#include "Common/Model/catalogue/Element.h"
#include "platform/persistence/InstantPart.h"

// A stored group of lines.
class TModule : public TElement
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantPart FContent{this, "Content", "TFolder"};
};
