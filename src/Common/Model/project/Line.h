#pragma once

#include "Common/AbacusSubjectNode.h"
#include "Common/Model/project/SubjectReference.h"
#include "platform/persistence/InstantPart.h"

// A quantity of a subject in a folder.
class TLine : public TAbacusSubjectNode
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // ---- The subject reference: the project's local subjects when IsLocal, else the
    // catalogue; an assembly's code is kept in AssemblyCode.
    TLine()
        : TAbacusSubjectNode(&TAbacusSubjectReferenceSlot::MakeReference<TSubjectReference>)
    {
        auto& Reference = static_cast<TSubjectReference&>(SubjectReference());
        Reference.SetOnGetSearchScope(TSubjectSearchScopeEvent::Bind<&TLine::SubjectSearchScope>(this));
        Reference.SetOnGetProject(TSubjectProjectEvent::Bind<&TLine::SubjectProject>(this));
        Reference.SetOnGetKey(TAbacusGetKeyEvent::Bind<&TLine::SubjectKey>(this));
        Reference.SetOnSetKey(TAbacusSetKeyEvent::Bind<&TLine::SubjectKeyChanged>(this));
    }

private:
    void SubjectSearchScope(TSubjectReference*, int& Scope)
    {
        Scope = FIsLocal.Value() ? TSubjectReference::ScopeLocal : TSubjectReference::ScopeCatalogue;
    }
    void SubjectProject(TSubjectReference*, TProject*& Project) { Project = FindProjectAbove(this); }
    void SubjectKey(TAbacusReference*, QString& Key) { Key = FAssemblyCode.Value(); }
    void SubjectKeyChanged(TAbacusReference*, const QString& Key) { FAssemblyCode.SetValue(this, Key); }
    // ---- end of the subject reference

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
