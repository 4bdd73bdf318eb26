#include "Common/Summaries/PieceworkAgent.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Folder.h"
#include "Common/Summaries/PieceworkSheet.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantNotifiers.h"

using namespace Qt::StringLiterals;

TApplyExtraLabourFactorAgent::TApplyExtraLabourFactorAgent(TFolder* Root)
    : TAbacusAgent(Root, false)
    , FRoot(Root)
{
}

void TApplyExtraLabourFactorAgent::Before()
{
    FRoot->BeginDeepUpdate();
    ProcessFolder(FRoot);
}

void TApplyExtraLabourFactorAgent::After()
{
    for (TFolder* Folder = FRoot->ParentTFolder(); Folder; Folder = Folder->ParentTFolder())
        ProcessFolder(Folder);
    FRoot->EndDeepUpdate();
}

bool TApplyExtraLabourFactorAgent::CanEnter(TAbacusNode* Node)
{
    return AbacusIsA<TFolder>(Node);
}

void TApplyExtraLabourFactorAgent::Process(TAbacusNode* Node)
{
    if (auto* Folder = AbacusCast<TFolder>(Node))
        ProcessFolder(Folder);
}

void TApplyExtraLabourFactorAgent::ProcessFolder(TFolder* Folder)
{
    TPieceworkSheet Sheet(Folder);
    Sheet.Calculate();
    if (!Sheet.HasExtraWork()) {
        Folder->ClearPiecework();
        Sheet.ClearAllExtraWorkItems();
        return;
    }
    const double Rate = Sheet.ExtraPriceRate();
    TAbacusFactor* Factor = nullptr;
    TAbacusFactorDetail* Detail = nullptr;
    if (!Folder->EnsurePieceworkDetail(Factor, Detail, true) || !Factor || !Detail)
        return;
    Folder->BeginUpdateFactors();
    Detail->SetRate(1 + Rate);
    Factor->SetValue(Detail->Rate());
    Folder->EndUpdateFactors();
}

void ApplyExtraLabourFactors(TFolder* Root)
{
    TLapTimer Timer;
    {
        TInstantNotificationSuspender Quiet;
        TApplyExtraLabourFactorAgent Agent(Root);
        Timer.BeginLap(u"Run"_s);
        Agent.Execute();
        Timer.EndLap();
    }
    GlobalObjects().LogEntry(u"--- APPLY EXTRA LABOUR FACTOR ---"_s,
                             Timer.Report(u"ApplyExtraLabourFactorAgent.Run"_s));
}
