/*
 * Works out the piecework sheet of folders and stores the extra pay as a labour factor on each.
 * Before handles the root, Process the folders that the walk enters, and After the folders above
 * the root; all go through ProcessFolder. The deep update opened in Before is closed in After, so
 * the two must run as a pair.
 */
#include "Common/Summaries/PieceworkAgent.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Folder.h"
#include "Common/Summaries/PieceworkSheet.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantNotifiers.h"

#include <QTime>

using namespace Qt::StringLiterals;

TApplyExtraLabourFactorAgent::TApplyExtraLabourFactorAgent(TFolder* Root)
    : TAbacusAgent(Root, false)
    , FRoot(Root)
    , FTracing(GlobalObjects().Debug)
{
}

void TApplyExtraLabourFactorAgent::Before()
{
    FRoot->BeginDeepUpdate();
    ProcessFolder(FRoot);
}

void TApplyExtraLabourFactorAgent::After()
{
    // Climbs from the nearest parent to the top, still inside the root's deep update.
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
    TraceBegin(u"ProcessNode \"%1\""_s.arg(Folder->Caption()));
    TPieceworkSheet Sheet(Folder);
    Trace(u"Sheet.Calculate"_s);
    // The sheet must be calculated before it is asked for extra work or its rate.
    Sheet.Calculate();
    ApplyExtraLabourFactor(Folder, Sheet);
    TraceEnd();
}

void TApplyExtraLabourFactorAgent::ApplyExtraLabourFactor(TFolder* Folder, TPieceworkSheet& Sheet)
{
    TraceBegin(u"ApplyExtraLabourFactor"_s);
    if (!Sheet.HasExtraWork()) {
        Trace(u"Factor.RemoveAllExtraWorkItems"_s);
        Folder->ClearPiecework();
        Trace(u"Sheet.ClearAllExtraWorkItems"_s);
        Sheet.ClearAllExtraWorkItems();
        TraceEnd();
        return;
    }
    Trace(u"Get Sheet.ExtraPriceRate"_s);
    const double Rate = Sheet.ExtraPriceRate();
    TAbacusFactor* Factor = nullptr;
    TAbacusFactorDetail* Detail = nullptr;
    Trace(u"Folder.FindExtraLabourFactor"_s);
    if (Folder->EnsurePieceworkDetail(Factor, Detail, true) && Factor && Detail) {
        Folder->BeginUpdateFactors();
        Trace(u"Assign Detail.Rate"_s);
        // The rate is a surcharge and the detail holds a multiplier: 0.15 becomes 1.15.
        Detail->SetRate(1 + Rate);
        Trace(u"Assign Factor.Value"_s);
        // Read back from the detail, so that factor and detail agree on the value it holds.
        Factor->SetValue(Detail->Rate());
        Folder->EndUpdateFactors();
    }
    TraceEnd();
}

void TApplyExtraLabourFactorAgent::Trace(const QString& Text)
{
    if (!FTracing)
        return;
    // The first step starts the clock and reports 0. The time shown wraps at an hour: 3661000 ms
    // prints as 01:01.000, while the star goes by the full time.
    const qint64 Elapsed = FSinceTrace.isValid() ? FSinceTrace.restart() : (FSinceTrace.start(), 0);
    // Slow steps stand out with a star.
    FTraceLines << u"[%1] (+%2)%3: %4%5"_s.arg(
        QTime::currentTime().toString(u"HH:mm:ss"_s),
        QTime::fromMSecsSinceStartOfDay(int(Elapsed % 3600000)).toString(u"mm:ss.zzz"_s),
        Elapsed >= 2000 ? u"*"_s : u" "_s, QString(2 * FTraceDepth, u' '), Text);
}

void TApplyExtraLabourFactorAgent::TraceBegin(const QString& Text)
{
    // Depth grows after the opening line and shrinks before the closing one, so both braces have
    // the same indent.
    Trace(Text + u" {"_s);
    ++FTraceDepth;
}

void TApplyExtraLabourFactorAgent::TraceEnd()
{
    --FTraceDepth;
    Trace(u"}"_s);
}

void ApplyExtraLabourFactors(TFolder* Root)
{
    TLapTimer Timer;
    {
        // Lives to the end of the block, so notifications are back on before the log entry is
        // written.
        TInstantNotificationSuspender Quiet;
        TApplyExtraLabourFactorAgent Agent(Root);
        Timer.BeginLap(u"Run"_s);
        Agent.Execute();
        Timer.EndLap();
    }
    GlobalObjects().LogEntry(u"--- APPLY EXTRA LABOUR FACTOR ---"_s,
                             Timer.Report(u"ApplyExtraLabourFactorAgent.Run"_s));
}
