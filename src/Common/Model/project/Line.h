#pragma once

#include "Common/AbacusSubjectNode.h"
#include "platform/persistence/InstantPart.h"

// A quantity of a subject in a folder.
class TLine : public TAbacusSubjectNode
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantFloat FArticleValue{this, "ArticleValue"};
    TInstantString FAssemblyCode{this, "AssemblyCode", 2};
    TInstantPart FExtras{this, "Extras", "TFolder"};
    TInstantBoolean FExtrasDone{this, "ExtrasDone"};
    TInstantBoolean FIgnoreArticlePrice{this, "IgnoreArticlePrice"};
    TInstantBoolean FIgnoreQuantity{this, "IgnoreQuantity"};
    TInstantBoolean FIsDisabled{this, "IsDisabled"};
    TInstantBoolean FIsLocal{this, "IsLocal"};
    TInstantBoolean FIsLocked{this, "IsLocked"};
    TInstantFloat FLabourValue{this, "LabourValue"};
    TInstantInteger FState{this, "State"};
    TInstantString FText{this, "Text", 50};
};
