#pragma once

#include <functional>

class TAbacusNode;
class TFolder;
class TLine;
class TProject;
class TSubject;

// The walks over a project that the agents layer provides and installs at start. A walk that
// is not installed is not run, and the upgrade step that needs it is not taken.
struct TProjectAgents
{
    // Marks the details of the root's factors that the defaults name as contributions.
    std::function<void(TFolder* Root)> ApplyDefaultContributions;
    // Gives the lines below the root their automatic extras: how many lines were given some.
    std::function<int(TFolder* Root)> ApplyAutomaticExtras;
    // Merges the extras that the line's assembly offers into its extras.
    std::function<void(TLine* Line)> ApplyLineExtras;
    // Copies a subject into Project in one run of the freezer: the subject to use.
    std::function<TSubject*(TProject& Project, TSubject* Subject, int ConflictAction, bool OnlyLocal,
                            int Options)>
        LocalizeSubject;
    // Replaces every use of FromSubject below Root by ToSubject (the summaries' product change).
    std::function<void(TAbacusNode* Root, TSubject* FromSubject, TSubject* ToSubject)> ReplaceSubject;
    // Gives the lines below Root that use local subjects of other projects copies in their own.
    std::function<void(TFolder* Root)> TransferSubjects;
    // Upgrades the nodes below Root (a subject's content) for Project.
    std::function<void(TAbacusNode* Root, TProject* Project)> Upgrade;
};

TProjectAgents& ProjectAgents();
