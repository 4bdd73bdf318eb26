/*
 * Relinks lines that use a local subject to whatever their own project's LocalizeSubject returns
 * for it.
 */
#include "Common/Agents/TransferSubjectsAgent.h"

#include "Common/Model/project/Line.h"
#include "Common/Model/project/Localizer.h"
#include "Common/Model/project/Project.h"

TTransferSubjectsAgent::TTransferSubjectsAgent(TAbacusNode* Root)
    : TAbacusAgent(Root, false)
{
}

void TTransferSubjectsAgent::Process(TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    TSubject* Subject = Line ? Line->Subject() : nullptr;
    TProject* Project = Line ? Line->GetProject() : nullptr;
    // Global subjects need no copy, and without a project there is nothing to copy into.
    if (!Subject || !Subject->IsLocal() || !Project)
        return;
    Line->RelinkSubject(Project->LocalizeSubject(Subject, 0, true, TLocalizer::loKeepCatalogueLink));
}
