#pragma once

#include "Common/AbacusAgent.h"

// After nodes were moved or copied into a folder: every line below it that uses a local
// subject of another project gets a local copy of it in its own project.
class TTransferSubjectsAgent : public TAbacusAgent
{
public:
    explicit TTransferSubjectsAgent(TAbacusNode* Root);

protected:
    void Process(TAbacusNode* Node) override;
};
