#pragma once

#include "Common/AbacusObject.h"

// A kind of assembly; its Id is the assembly code ("00" none).
class TAssemblyType : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    QString Caption() const override { return FText.Value(); }

private:
    TInstantString FDescription{this, "Description", 0};
    TInstantBoolean FIsActive{this, "IsActive"};
    TInstantBoolean FIsCustom{this, "IsCustom"};
    TInstantString FText{this, "Text", 50};
    TInstantString FTitle{this, "Title", 0};
};
