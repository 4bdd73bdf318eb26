#pragma once

#include "Common/AbacusFolder.h"
#include "Common/AbacusSubjectNode.h"

// A project line as the business layer will declare it: the twelve attributes of its own on top
// of the five a subject node has (custom values, external id, note, quantity, subject), so that
// its memory can be measured before the business classes exist.
class TBenchLine : public TAbacusSubjectNode
{
    Q_GADGET
    INSTANT_OBJECT

public:
    void SetOwnText(const QString& Value) { FText.SetValue(this, Value); }
    void SetAssemblyCode(const QString& Value) { FAssemblyCode.SetValue(this, Value); }
    void SetIsLocked(bool Value) override { FIsLocked.SetValue(this, Value); }

private:
    TInstantFloat FArticleValue{this, "ArticleValue"};
    TInstantString FAssemblyCode{this, "AssemblyCode", 2};
    TInstantPartOf<TAbacusFolder> FExtras{this, "Extras"};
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
