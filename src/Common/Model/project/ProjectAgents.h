#pragma once

#include <functional>

class TAbacusNode;
class TFolder;
class TProject;
class TSubject;

// The walks over a project that the agents layer provides and installs at start. A walk that
// is not installed is not run, and the upgrade step that needs it is not taken.
struct TProjectAgents
{
    // Marks the details of the root's factors that the defaults name as contributions.
    std::function<void(TFolder* Root)> ApplyDefaultContributions;
    // Gives the lines below the root their automatic extras.
    std::function<void(TFolder* Root)> ApplyAutomaticExtras;
    // Copies a subject into Project in one run of the freezer: the subject to use.
    std::function<TSubject*(TProject& Project, TSubject* Subject, int ConflictAction, bool OnlyLocal,
                            int Options)>
        LocalizeSubject;
    // Replaces every use of FromSubject below Root by ToSubject (the summaries' product change).
    std::function<void(TAbacusNode* Root, TSubject* FromSubject, TSubject* ToSubject)> ReplaceSubject;
};

TProjectAgents& ProjectAgents();
