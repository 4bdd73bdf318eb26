#pragma once

#include "Common/Agents/AgentsInstall.h"
#include "Common/Model/project/ProjectAgents.h"

// The walks over a project that the program installs at its start (freezing, the extras of
// assemblies, the upgrade), installed while it lives; what was installed before comes back.
class TProgramAgents
{
public:
    TProgramAgents()
        : FSaved(ProjectAgents())
    {
        InstallProjectAgents();
    }
    ~TProgramAgents() { ProjectAgents() = FSaved; }
    TProgramAgents(const TProgramAgents&) = delete;
    TProgramAgents& operator=(const TProgramAgents&) = delete;

private:
    TProjectAgents FSaved;
};
