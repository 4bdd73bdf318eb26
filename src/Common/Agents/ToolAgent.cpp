#include "Common/Agents/ToolAgent.h"

#include "Common/AbacusNode.h"
#include "platform/persistence/InstantNotifiers.h"

TToolAgent::TToolAgent(TAbacusNode* Root)
    : FRoot(Root)
{
}

void TToolAgent::Execute()
{
    const TInstantNotificationSuspender Quiet;
    Walk(FRoot);
}

void TToolAgent::Process(TAbacusNode*&) {}

void TToolAgent::Walk(TAbacusNode* Node)
{
    if (!Node)
        return;
    // The node Process put in place keeps the walk's reference while its children are walked.
    TInstantPtr<TAbacusNode> Current(Node);
    Process(Node);
    Current = Node;
    for (int I = 0; I < Node->GetNodeCount(); ++I)
        Walk(Node->GetNodes(I));
}
