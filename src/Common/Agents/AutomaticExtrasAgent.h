#pragma once

#include "Common/AbacusAgent.h"

// Gives every line below its root that needs them the extras its assembly offers, replacing
// what the line had. Lines are not entered.
class TApplyAutomaticExtrasAgent : public TAbacusAgent
{
public:
    explicit TApplyAutomaticExtrasAgent(TAbacusNode* Root);

    // The lines that were given extras: none, and the walk changed nothing.
    int LinesGiven() const { return FLinesGiven; }

protected:
    bool CanEnter(TAbacusNode* Node) override;
    void Process(TAbacusNode* Node) override;

private:
    int FLinesGiven = 0;
};
