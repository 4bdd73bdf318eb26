#pragma once

#include "Common/AbacusObject.h"

// A piecework addition of a folder, as a factor, a time or a price.
class TExtraWorkItem : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantFloat FFactor{this, "Factor"};
    TInstantBoolean FIsTimeImpacting{this, "IsTimeImpacting"};
    TInstantFloat FPrice{this, "Price"};
    TInstantInteger FSourceKind{this, "SourceKind"};
    TInstantString FText{this, "Text", 100};
    TInstantFloat FTime{this, "Time"};
};
