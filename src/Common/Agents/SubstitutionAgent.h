#pragma once

#include "Common/AbacusSubstitution.h"
#include "Common/Model/catalogue/Subject.h"

#include <functional>
#include <memory>
#include <vector>

class TProject;

// Applies a business substitution to a project tree: also inside the content of the catalogue
// modules and assemblies that lines use (copied into the project first, once the user agreed)
// and inside lines' extras. A declined confirmation ends the run with EAbort.
class TSubstitutionAgent : public TAbacusSubstitutionAgent
{
public:
    // Sender, the catalogue subjects that are to become local, and whether to go on (true on
    // entry). The handler may drop subjects from the list: they stay in the catalogue, and
    // the substitution changes them there.
    using TConfirmEvent =
        std::function<void(TSubstitutionAgent& Sender, TSubjectList& Subjects, bool& Confirmed)>;

    TSubstitutionAgent(TAbacusNode* Root, int Options = 0);

    void SetOnConfirm(TConfirmEvent Event) { FOnConfirm = std::move(Event); }
    // The project set, else the first project above the root; nothing without one.
    TProject* GetProject();
    void SetProject(TProject* Project) { FProject = Project; }

protected:
    // An agent over Root with these options, project and substitution (shared).
    virtual std::unique_ptr<TSubstitutionAgent> CreateChildAgent(TAbacusNode* Root);
    virtual void DoNotify(TSubjectList& Subjects, bool& Confirmed);

    void Before() override;
    bool CanEnter(TAbacusNode* Node) override;
    bool Accept(TAbacusNode* Node) override;
    void Leave(TAbacusNode* Container) override;
    // "caption (number)", or "(Slettes)" for nothing.
    QString GetObjectCaption(TInstantObject* Object) override;
    bool Substitute(TAbacusSubjectNode* Node, TAbacusSubject*& Replacement,
                    std::vector<TAbacusNode*>& RemoveList, std::vector<TAbacusNode*>& NewNodes,
                    QString& Message) override;
    TInstantPtr<TAbacusSubstitution> CreateSubstitution() override;

private:
    // The catalogue subjects with content that hold a from-subject get local copies, and the
    // lines that used them the copies; whether the user agreed.
    bool LocalizeContainingSubjects();
    // Runs a child agent over Root; whether it found anything.
    bool SubstituteBelow(TAbacusNode* Root);
    // Stores a catalogue subject (an assembly's element) that the run changed.
    void StoreChangedSubject(TAbacusSubject* Subject);

    TConfirmEvent FOnConfirm;
    std::vector<TAbacusNode*> FReplacedNodes;
    TProject* FProject = nullptr;
};

// The lines whose catalogue subject holds, somewhere in its content, one of the subjects
// sought.
class TFindGlobalSubjectNodesAgent : public TAbacusNodeAgent
{
public:
    TFindGlobalSubjectNodesAgent(TAbacusNode* Root, const std::vector<TAbacusSubject*>* Subjects);

    bool ContainsSubject(TAbacusSubject* Subject);

protected:
    bool Accept(TAbacusNode* Node) override;

private:
    const std::vector<TAbacusSubject*>* FSubjects;
};

// Subject nodes of the subjects sought, content included; a line of an assembly counts for
// the assembly's element too.
class TFindSubjectsAgent : public TAbacusFindSubjectsAgent
{
public:
    TFindSubjectsAgent(TAbacusNode* Root, const std::vector<TAbacusSubject*>* Subjects);

protected:
    bool ContainsSubject(TAbacusSubject* Subject) const override;

private:
    const std::vector<TAbacusSubject*>* FSubjects;
};
