/*
 * Runs a subject replacement as a substitution with one item: the constructor fills it, and the
 * hook set by Install() builds an agent for each call and executes it at once.
 */
#include "Common/Agents/SubjectReplaceAgent.h"

#include "Common/Agents/Substitution.h"
#include "Common/Model/project/ProjectAgents.h"

TSubjectReplaceAgent::TSubjectReplaceAgent(TAbacusNode* Root, TSubject* FromSubject, TSubject* ToSubject)
    : TSubstitutionAgent(Root)
{
    static_cast<TSubstitution*>(Substitution())->AddSubjectItem(FromSubject, ToSubject);
}

void TSubjectReplaceAgent::Install()
{
    ProjectAgents().ReplaceSubject = [](TAbacusNode* Root, TSubject* FromSubject, TSubject* ToSubject) {
        TSubjectReplaceAgent Agent(Root, FromSubject, ToSubject);
        Agent.Execute();
    };
}
