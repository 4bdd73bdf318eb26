#pragma once

#include "Common/AbacusAgent.h"

#include <QElapsedTimer>
#include <QStringList>

class TFolder;
class TPieceworkSheet;

// Turns the extra payments of each folder's piecework sheet into the folder's extra labour
// factor: Root, the folders below it and the folders above it. A folder without extra work of
// its own loses its items and its piecework factor, and so takes the factor it inherits.
class TApplyExtraLabourFactorAgent : public TAbacusAgent
{
public:
    explicit TApplyExtraLabourFactorAgent(TFolder* Root);

    // In debug mode, a line per step with its time and the time since the step before, each
    // folder's steps between "{" and "}".
    const QStringList& TraceLines() const { return FTraceLines; }

protected:
    void Before() override;
    void After() override;
    bool CanEnter(TAbacusNode* Node) override;
    void Process(TAbacusNode* Node) override;

private:
    void ProcessFolder(TFolder* Folder);
    void ApplyExtraLabourFactor(TFolder* Folder, TPieceworkSheet& Sheet);
    void Trace(const QString& Text);
    // Opens and closes a level of the trace.
    void TraceBegin(const QString& Text);
    void TraceEnd();

    TFolder* FRoot;
    const bool FTracing;
    int FTraceDepth = 0;
    QElapsedTimer FSinceTrace;
    QStringList FTraceLines;
};

// Runs the agent over Root with the change notifications off, and logs its time.
void ApplyExtraLabourFactors(TFolder* Root);
