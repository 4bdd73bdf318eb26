/*
 * Fills the table returned by ProjectAgents() with lambdas, so that the project model can start
 * these walks by calling through the table. Each lambda builds its agent or helper for one call,
 * runs it and drops it.
 */
#include "Common/Agents/AgentsInstall.h"

#include "Common/Agents/AutomaticExtrasAgent.h"
#include "Common/Agents/DefaultContributionsAgent.h"
#include "Common/Agents/ExtrasCandidate.h"
#include "Common/Agents/Freezer.h"
#include "Common/Agents/TransferSubjectsAgent.h"
#include "Common/Agents/UpgradeAgent.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/project/ProjectAgents.h"

void InstallProjectAgents()
{
    TProjectAgents& Agents = ProjectAgents();
    Agents.LocalizeSubject = [](TProject& Project, TSubject* Subject, int ConflictAction, bool OnlyLocal,
                                int Options) {
        // No root is given, as Localize goes through the project and starts no walk from a root.
        // The two settings must come before it, since crawling a copy's content reads them.
        TFreezer Freezer(nullptr, &Project);
        Freezer.SetOnlyLocal(OnlyLocal);
        Freezer.SetOptions(Options);
        return Freezer.Localize(Subject, ConflictAction);
    };
    Agents.ApplyDefaultContributions = [](TFolder* Root) {
        TApplyDefaultContributionsAgent(Root).Execute();
    };
    Agents.ApplyAutomaticExtras = [](TFolder* Root) {
        TApplyAutomaticExtrasAgent Agent(Root);
        Agent.Execute();
        return Agent.LinesGiven();
    };
    Agents.ApplyLineExtras = [](TLine* Line) {
        TExtrasCandidate(Line, true, true).Apply();
    };
    Agents.TransferSubjects = [](TFolder* Root) {
        TTransferSubjectsAgent(Root).Execute();
    };
    Agents.Upgrade = [](TAbacusNode* Root, TProject* Project) {
        TUpgradeAgent(Root, Project).Execute();
    };
}
