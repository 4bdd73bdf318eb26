/*
 * Upgrades each node it processes for the project given at construction, then repairs it, so that
 * Repair works on the upgraded state.
 */
#include "Common/Agents/UpgradeAgent.h"

#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"

TUpgradeAgent::TUpgradeAgent(TAbacusNode* Root, TProject* Project)
    : TAbacusAgent(Root, false)
    , FProject(Project)
{
}

bool TUpgradeAgent::CanEnter(TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    return !Line || !Line->IsLocal();
}

void TUpgradeAgent::Process(TAbacusNode* Node)
{
    Node->Upgrade(FProject);
    Node->Repair();
}
