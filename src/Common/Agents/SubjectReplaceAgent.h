#pragma once

#include "Common/Agents/SubstitutionAgent.h"

// Replaces every use of one subject below a root by another, through a substitution of one
// item.
class TSubjectReplaceAgent : public TSubstitutionAgent
{
public:
    TSubjectReplaceAgent(TAbacusNode* Root, TSubject* FromSubject, TSubject* ToSubject);

    // Makes the project model's subject replacement run this agent.
    static void Install();
};
