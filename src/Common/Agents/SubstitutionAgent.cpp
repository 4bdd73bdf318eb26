/*
 * Walks a node tree and lets the shared substitution act on its subject nodes, either on the node
 * itself or inside the content and extras it leads to. Outside a trial run, Before first collects
 * the lines whose global subjects contain a from-subject, asks for confirmation and moves those
 * lines to local copies. Substitute then handles the nodes and starts child agents for nested
 * content, passing on the options, project and substitution. FReplacedNodes keeps the walk away
 * from nodes already replaced. Global subjects changed on the way are stored from Substitute and
 * from Leave. The finder classes at the end serve the localizing step.
 */
#include "Common/Agents/SubstitutionAgent.h"

#include "Common/Agents/Substitution.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Localizer.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/project/ProjectAgents.h"
#include "foundation/utils/Utility.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool Contains(const std::vector<TAbacusNode*>& List, const TAbacusNode* Node)
{
    return std::find(List.begin(), List.end(), Node) != List.end();
}

// The stored object that holds Subject: an assembly's element, else the subject.
TSubject* StoredHolder(TAbacusSubject* Subject)
{
    if (auto* Assembly = InstantCast<TAssembly>(Subject))
        return Assembly->Element();
    return dynamic_cast<TSubject*>(Subject);
}

} // namespace

TSubstitutionAgent::TSubstitutionAgent(TAbacusNode* Root, int Options)
    : TAbacusSubstitutionAgent(Root, Options)
{
}

TProject* TSubstitutionAgent::GetProject()
{
    // A project set beforehand stops the loop at once, so it is never overwritten. The root itself
    // is tested before its parents. A failed search leaves FProject null, and the next call
    // searches again.
    for (TAbacusNode* Node = Root(); Node && !FProject; Node = Node->GetParent())
        FProject = InstantCast<TProject>(Node);
    return FProject;
}

std::unique_ptr<TSubstitutionAgent> TSubstitutionAgent::CreateChildAgent(TAbacusNode* Root)
{
    auto Child = std::make_unique<TSubstitutionAgent>(Root, Options());
    Child->SetProject(GetProject());
    // The confirm handler is not passed on, so with this implementation a child starts with none
    // and its Confirmed stays true: the user is not asked again for nested content.
    Child->SetSubstitution(Substitution());
    return Child;
}

void TSubstitutionAgent::DoNotify(TSubjectList& Subjects, bool& Confirmed)
{
    if (FOnConfirm)
        FOnConfirm(*this, Subjects, Confirmed);
}

void TSubstitutionAgent::Before()
{
    if (!IsTrialRun()) {
        const bool Confirmed = LocalizeContainingSubjects();
        // Pointers from an earlier run would make Accept turn down nodes of this run. The list is
        // emptied even when the user declined, before EAbort ends the run.
        FReplacedNodes.clear();
        if (!Confirmed)
            throw EAbort();
    }
    TAbacusSubstitutionAgent::Before();
}

bool TSubstitutionAgent::LocalizeContainingSubjects()
{
    std::vector<TAbacusSubject*> FromSubjects;
    Substitution()->CollectFromSubjects(FromSubjects);
    // The finder keeps only a pointer to FromSubjects, so the vector has to outlive it.
    TFindGlobalSubjectNodesAgent Finder(Root(), &FromSubjects);
    Finder.Execute();
    std::vector<TLine*> Lines;
    TSubjectList Subjects;
    for (int Index = 0; Index < Finder.ResultCount(); ++Index) {
        auto* Line = InstantCast<TLine>(Finder.Result(Index));
        Lines.push_back(Line);
        TSubject* Subject = Line->Subject();
        // Several lines may use one subject, but it is listed and localized once: three lines on
        // two subjects give three entries in Lines and two in Subjects.
        if (std::none_of(Subjects.begin(), Subjects.end(),
                         [&](const auto& Held) { return Held.get() == Subject; }))
            Subjects.emplace_back(Subject);
    }
    bool Confirmed = true;
    // The handler may shorten Subjects. Lines keeps its entries, and those of a dropped subject
    // simply find no match below.
    DoNotify(Subjects, Confirmed);
    TProject* Project = GetProject();
    if (!Confirmed || !Project || Subjects.empty() || !ProjectAgents().LocalizeSubject)
        return Confirmed;
    const THourglass Busy;
    for (const TInstantPtr<TSubject>& Subject : Subjects) {
        // A subject can have stopped being global since it was collected, so this is asked again
        // for each one.
        if (!Subject->IsGlobal())
            continue;
        TSubject* Local =
            ProjectAgents().LocalizeSubject(*Project, Subject.get(), 0, false, TLocalizer::loLeaveContent);
        if (!Local || Local == Subject.get())
            continue;
        // The copy's content is substituted before any line is linked to it, so the lines get a
        // finished subject.
        if (TAbacusFolder* Content = Local->GetContent())
            SubstituteBelow(Content);
        for (TLine*& Line : Lines)
            if (Line && Line->Subject() == Subject.get()) {
                // The same subject, now the project's: what was typed on the line stays.
                Line->RelinkSubject(Local);
                // The line is done. Clearing the entry keeps later rounds from comparing its new
                // subject and relinking it a second time.
                Line = nullptr;
            }
    }
    return true;
}

bool TSubstitutionAgent::SubstituteBelow(TAbacusNode* Root)
{
    std::unique_ptr<TSubstitutionAgent> Child = CreateChildAgent(Root);
    Child->Execute();
    return Child->ResultCount() > 0;
}

// The children of a subject node are a copy of its subject's content, made afresh from the
// subject: Substitute changes the subject's content itself.
bool TSubstitutionAgent::CanEnter(TAbacusNode* Node)
{
    auto* SubjectNode = dynamic_cast<TAbacusSubjectNode*>(Node);
    // Assemblies are kept out even without content. For these nodes Substitute runs a child agent
    // over the subject's own content instead of letting the walk go down.
    if (SubjectNode && SubjectNode->GetSubject() &&
        (InstantCast<TAssembly>(SubjectNode->GetSubject()) || SubjectNode->GetSubject()->GetContent()))
        return false;
    return Accept(Node);
}

bool TSubstitutionAgent::Accept(TAbacusNode* Node)
{
    return !Contains(FReplacedNodes, Node);
}

void TSubstitutionAgent::Leave(TAbacusNode* Container)
{
    // The base class finishes with the container first, so the check for changes comes after
    // whatever it does there.
    TAbacusSubstitutionAgent::Leave(Container);
    if (auto* SubjectNode = dynamic_cast<TAbacusSubjectNode*>(Container))
        StoreChangedSubject(SubjectNode->GetSubject());
}

// A substitution may have given a catalogue product a new assembly, or changed a catalogue
// subject's content. Lines without children are never left, so Substitute asks too.
void TSubstitutionAgent::StoreChangedSubject(TAbacusSubject* Subject)
{
    TSubject* Stored = StoredHolder(Subject);
    if (!IsTrialRun() && Stored && Stored->IsGlobal() && Stored->IsChanged() && Stored->Connector())
        Stored->Store();
}

QString TSubstitutionAgent::GetObjectCaption(TInstantObject* Object)
{
    if (!Object)
        return u"(Slettes)"_s;
    if (auto* Subject = InstantCast<TAbacusSubject>(Object))
        return Format(u"%s (%s)", Subject->Caption(), Subject->GetDisplayNumber());
    return Object->Caption();
}

bool TSubstitutionAgent::Substitute(TAbacusSubjectNode* Node, TAbacusSubject*& Replacement,
                                    std::vector<TAbacusNode*>& RemoveList,
                                    std::vector<TAbacusNode*>& NewNodes, QString& Message)
{
    Message.clear();
    // A direct replacement takes precedence. When it succeeds, the node is remembered and neither
    // its content nor its extras are searched in this call.
    if (Substitution()->ApplyTo(Node, Options(), GetProject(), RemoveList, NewNodes, Message, Replacement)) {
        FReplacedNodes.push_back(Node);
        StoreChangedSubject(Node->GetSubject());
        return true;
    }
    TAbacusSubject* Subject = Node->GetSubject();
    // Nothing was replaced on the node itself, but its subject's content may still hold a match.
    // The hit is then reported on this node.
    if (Subject && Node->HasContent() && Subject->GetContent() && SubstituteBelow(Subject->GetContent()))
        Message = u"Nyt indhold"_s;
    auto* Line = InstantCast<TLine>(Node);
    TFolder* Extras = Line ? Line->ExistingExtras() : nullptr;
    // Content and extras are both tried. If both find something, the text for the extras replaces
    // the one for the content.
    if (Extras && Extras->GetNodeCount() > 0 && SubstituteBelow(Extras))
        Message = u"Nye tillæg"_s;
    if (Message.isEmpty())
        return false;
    // The node itself was not replaced, only something below it, so it is marked dirty here; a
    // trial run must leave it unmarked.
    if (!IsTrialRun())
        Node->SetIsDirty(true);
    StoreChangedSubject(Subject);
    return true;
}

TInstantPtr<TAbacusSubstitution> TSubstitutionAgent::CreateSubstitution()
{
    return InstantCreate<TSubstitution>();
}

// --- searches

TFindGlobalSubjectNodesAgent::TFindGlobalSubjectNodesAgent(TAbacusNode* Root,
                                                           const std::vector<TAbacusSubject*>* Subjects)
    : TAbacusNodeAgent(Root)
    , FSubjects(Subjects)
{
}

bool TFindGlobalSubjectNodesAgent::ContainsSubject(TAbacusSubject* Subject)
{
    auto* Typed = dynamic_cast<TSubject*>(Subject);
    // Only global subjects qualify, as only they need a local copy. A missing list of sought
    // subjects matches nothing.
    if (!Typed || !Typed->IsGlobal() || !FSubjects)
        return false;
    TAbacusFolder* Content = Typed->GetContent();
    if (!Content)
        return false;
    TFindSubjectsAgent Finder(Content, FSubjects);
    Finder.Execute();
    return Finder.ResultCount() > 0;
}

bool TFindGlobalSubjectNodesAgent::Accept(TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    return Line && ContainsSubject(Line->Subject());
}

TFindSubjectsAgent::TFindSubjectsAgent(TAbacusNode* Root, const std::vector<TAbacusSubject*>* Subjects)
    : TAbacusFindSubjectsAgent(Root, Subjects)
    , FSubjects(Subjects)
{
    // Makes the search go below subject nodes too, so a sought subject is found at deeper levels
    // and not just directly in the folder.
    FDescendIntoSubjectNodes = true;
}

bool TFindSubjectsAgent::ContainsSubject(TAbacusSubject* Subject) const
{
    if (TAbacusFindSubjectsAgent::ContainsSubject(Subject))
        return true;
    auto* Assembly = InstantCast<TAssembly>(Subject);
    return Assembly && FSubjects &&
           std::find(FSubjects->begin(), FSubjects->end(), Assembly->Element()) != FSubjects->end();
}
