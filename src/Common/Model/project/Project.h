#pragma once

#include "Common/Model/project/Folder.h"

// An estimate: the root folder with its file, password, local subjects and settings.
// Declared with its stored attributes; its behaviour comes with the project itself.
class TProject : public TFolder
{
    Q_GADGET
    INSTANT_OBJECT

public:
    bool AutoCalc() const { return FAutoCalc.Value(); }

private:
    TInstantInteger FAccessLevel{this, "AccessLevel"};
    TInstantBoolean FAutoCalc{this, "AutoCalc", true};
    TInstantInteger FDatabaseLevel{this, "DatabaseLevel"};
    TInstantParts FDiscountGroupTexts{this, "DiscountGroupTexts", "TDiscountGroupText"};
    TInstantString FExcludeWorkTimeFactorsText{this, "ExcludeWorkTimeFactorsText", 0};
    TInstantBoolean FIsLabourOnly{this, "IsLabourOnly"};
    TInstantParts FNotionDisablers{this, "NotionDisablers", "TNotionDisabler"};
    TInstantString FPassword{this, "Password", 50};
    TInstantString FProductName{this, "ProductName", 50};
    TInstantInteger FProjectVersion{this, "ProjectVersion"};
    TInstantParts FSpecialDiscounts{this, "SpecialDiscounts", "TSpecialDiscount"};
    TInstantParts FSubjects{this, "Subjects", "TSubject"};
};
