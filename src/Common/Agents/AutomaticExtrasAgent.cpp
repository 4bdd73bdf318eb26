/*
 * Walks a tree of folders and lets a TExtrasCandidate refill the extras of the lines that ask for
 * it.
 */
#include "Common/Agents/AutomaticExtrasAgent.h"

#include "Common/Agents/ExtrasCandidate.h"
#include "Common/Model/project/Line.h"

TApplyAutomaticExtrasAgent::TApplyAutomaticExtrasAgent(TAbacusNode* Root)
    : TAbacusAgent(Root, false)
{
}

bool TApplyAutomaticExtrasAgent::CanEnter(TAbacusNode* Node)
{
    return InstantCast<TFolder>(Node) != nullptr;
}

void TApplyAutomaticExtrasAgent::Process(TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    if (!Line || !Line->HasOptionalContent() || !Line->NeedsAutomaticExtras())
        return;
    TExtrasCandidate Candidate(Line, false, true);
    // A line with no candidates is not counted, though Apply still marks it as done.
    if (Candidate.HasCandidates())
        ++FLinesGiven;
    Candidate.Apply();
}
