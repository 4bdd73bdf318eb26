#pragma once

// The project's lines and their companions, declared with their stored attributes; their
// behaviour comes with the project itself.
#include "Common/AbacusNote.h"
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

// A user-defined value of a node.
class TCustomValue : public TAbacusCustomValue
{
    Q_GADGET
    INSTANT_OBJECT
};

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
