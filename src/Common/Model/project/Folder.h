#pragma once

#include "Common/AbacusFolder.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"

// A folder of a project: units, time factors, a labour hour price and a kind. Declared with
// its stored attributes; its behaviour comes with the folder itself.
class TFolder : public TAbacusFolder
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantString FCategory{this, "Category", 30};
    TInstantReference FEnvironmentType{this, "EnvironmentType", "TEnvironmentType"};
    TInstantParts FExtraWorkItems{this, "ExtraWorkItems", "TExtraWorkItem"};
    TInstantFloat FIndirectTimeFactor{this, "IndirectTimeFactor"};
    TInstantInteger FKind{this, "Kind"};
    TInstantFloat FLabourHourPrice{this, "LabourHourPrice"};
    TInstantFloat FLabourHourPriceAdjustment{this, "LabourHourPriceAdjustment"};
    TInstantFloat FPersonalTimeFactor{this, "PersonalTimeFactor"};
    TInstantString FUnitName{this, "UnitName", 4};
    TInstantFloat FUnits{this, "Units"};
    TInstantFloat FWorkplaceTimeFactor{this, "WorkplaceTimeFactor"};
};
