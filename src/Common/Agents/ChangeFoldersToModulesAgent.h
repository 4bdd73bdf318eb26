#pragma once

#include "Common/Agents/ToolAgent.h"

// Replaces every folder below the root whose number is a stored module's by a line that takes
// the module. The root itself always stays.
class TChangeFoldersToModulesAgent : public TToolAgent
{
public:
    using TToolAgent::TToolAgent;

protected:
    void Process(TAbacusNode*& Node) override;
};
