#include "Common/Agents/TransferSubjectsAgent.h"

#include "Common/Model/project/Line.h"
#include "Common/Model/project/Localizer.h"
#include "Common/Model/project/Project.h"

#include <QScopeGuard>

TTransferSubjectsAgent::TTransferSubjectsAgent(TAbacusNode* Root)
    : TAbacusAgent(Root, false)
{
}

void TTransferSubjectsAgent::Process(TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    TSubject* Subject = Line ? Line->Subject() : nullptr;
    TProject* Project = Line ? Line->GetProject() : nullptr;
    if (!Subject || !Subject->IsLocal() || !Project)
        return;
    Line->BeginSubjectChange();
    const auto End = qScopeGuard([Line] { Line->EndSubjectChange(); });
    Line->SetSubject(Project->LocalizeSubject(Subject, 0, true, TLocalizer::loKeepCatalogueLink));
}
