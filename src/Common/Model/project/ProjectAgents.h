#pragma once

#include <functional>

class TFolder;

// The walks over a project that the agents layer provides and installs at start. A walk that
// is not installed is not run, and the upgrade step that needs it is not taken.
struct TProjectAgents
{
    // Marks the details of the root's factors that the defaults name as contributions.
    std::function<void(TFolder* Root)> ApplyDefaultContributions;
    // Gives the lines below the root their automatic extras.
    std::function<void(TFolder* Root)> ApplyAutomaticExtras;
};

TProjectAgents& ProjectAgents();
