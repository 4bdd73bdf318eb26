#pragma once

#include "Common/AbacusAgent.h"

class TFolder;

// Turns the extra payments of each folder's piecework sheet into the folder's extra labour
// factor: Root, the folders below it and the folders above it. A folder without extra work of
// its own loses its items and its piecework factor, and so takes the factor it inherits.
class TApplyExtraLabourFactorAgent : public TAbacusAgent
{
public:
    explicit TApplyExtraLabourFactorAgent(TFolder* Root);

protected:
    void Before() override;
    void After() override;
    bool CanEnter(TAbacusNode* Node) override;
    void Process(TAbacusNode* Node) override;

private:
    void ProcessFolder(TFolder* Folder);

    TFolder* FRoot;
};

// Runs the agent over Root with the change notifications off, and logs its time.
void ApplyExtraLabourFactors(TFolder* Root);
