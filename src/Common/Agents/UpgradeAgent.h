#pragma once

#include "Common/AbacusAgent.h"

class TProject;

// Brings the nodes below its root up to date after a load, each for the project: the node's
// upgrade, then its repair. Content kept by a catalogue subject is left to that subject.
class TUpgradeAgent : public TAbacusAgent
{
public:
    TUpgradeAgent(TAbacusNode* Root, TProject* Project);

protected:
    bool CanEnter(TAbacusNode* Node) override;
    void Process(TAbacusNode* Node) override;

private:
    TProject* FProject;
};
