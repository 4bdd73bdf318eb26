/*
 * Makes a project independent of shared subjects by relinking its lines to subjects of its own.
 * CollectConflicts walks first and notes the global subjects whose number the project already has
 * locally; the caller can then set an ActionIndex on each conflict, and Apply walks again and
 * follows it. Localize handles a single subject without walking from the root. FMode tells Process
 * which pass is running, and FConflicts carries the choices from one to the other.
 */
#include "Common/Agents/Freezer.h"

#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/rtl/Exceptions.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

QString CaptionText(TSubject* Subject)
{
    if (!Subject)
        return u"(Mangler)"_s;
    const QString Caption = Subject->Caption();
    return Caption.isEmpty() ? u"(Uden tekst)"_s : Caption;
}

bool IsOfAssemblyProvider(TSubject* Subject)
{
    auto* Product = InstantCast<TProduct>(Subject);
    // An assembly is judged by its product, so that both kinds of subject get one answer.
    if (auto* Assembly = InstantCast<TAssembly>(Subject))
        Product = Assembly->GetProduct();
    return Product && Product->HasAssemblyProvider();
}

} // namespace

// --- conflicts

TFreezeConflict::TFreezeConflict(TLine* Line, TSubject* LocalSubject)
    : FLine(Line)
    , FLocalSubject(LocalSubject)
{
    if (!Line || !LocalSubject)
        throw Exception(u"A freeze conflict needs a line and a local subject"_s);
    // Kept here because the line is relinked later, while the conflict must still show the subject
    // it started with.
    FGlobalSubject = Line->Subject();
    if (FGlobalSubject)
        FNumber = FGlobalSubject->GetBaseNumber();
}

QString TFreezeConflict::GlobalDisplayNumber() const
{
    return FGlobalSubject ? FGlobalSubject->GetDisplayNumber() : QString();
}

QString TFreezeConflict::GlobalText() const
{
    return CaptionText(FGlobalSubject.get());
}

QString TFreezeConflict::LocalText() const
{
    return CaptionText(FLocalSubject.get());
}

TSubject* TFreezeConflict::ResolvedSubject() const
{
    // Until the conflict's line has been localized it still holds its original subject, which must
    // not be passed on as the result.
    if (!FResolved)
        throw Exception(u"Cannot get subject from unresolved conflict"_s);
    return FLine->Subject();
}

// --- the freezer

TFreezer::TFreezer(TAbacusNode* Root, TProject* Project)
    : TAbacusCrawler(Root)
    , FProject(Project)
{
}

void TFreezer::CollectConflicts()
{
    FMode = TMode::CollectConflicts;
    Execute();
}

void TFreezer::Apply()
{
    // Holds notifications back for as long as the walk lasts, also when it ends in an exception.
    const TInstantNotificationSuspender Quiet;
    FMode = TMode::Apply;
    Execute();
}

TSubject* TFreezer::Localize(TSubject* Subject, int ConflictAction)
{
    FMode = TMode::Apply;
    return FProject->EnsureLocalSubject(Subject, ConflictAction, this);
}

TFreezeConflict* TFreezer::FindConflict(const QString& Number) const
{
    for (const auto& Conflict : FConflicts)
        if (Conflict->Number() == Number)
            return Conflict.get();
    return nullptr;
}

TSubject* TFreezer::FindNamedSubject(const QString& Number) const
{
    for (const TNamedSubject& Named : FNamedSubjects)
        if (Named.Name == Number)
            return Named.Subject.get();
    return nullptr;
}

void TFreezer::AddNamedSubject(const QString& Number, TSubject* Subject)
{
    FNamedSubjects.push_back({Number, TInstantPtr<TSubject>(Subject)});
}

void TFreezer::FreezeContent(TSubject* Copy)
{
    if (Copy)
        Copy->CrawlContent(this);
}

int TFreezer::GetConflictAction(const QString& Number) const
{
    const TFreezeConflict* Conflict = FindConflict(Number);
    // A number without a conflict gets 0, the same action that FreezeLine uses for such lines.
    return Conflict ? Conflict->ActionIndex : 0;
}

bool TFreezer::CanCrawl(TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    if (!Line)
        return true;
    TSubject* Subject = Line->Subject();
    if (!Subject)
        return false;
    // With loLeaveContent a line of an element can still be processed, but its content is not
    // entered.
    if ((FOptions & loLeaveContent) && InstantCast<TElement>(Subject))
        return false;
    // A catalogue subject's copy is frozen through the copy's content, a local module in Process.
    if (IsOfAssemblyProvider(Subject) || Subject->IsGlobal())
        return false;
    return !InstantCast<TModule>(Subject);
}

bool TFreezer::AcceptsSubject(TSubject* Subject)
{
    return !FOnlyLocal || !Subject->IsGlobal();
}

bool TFreezer::NeedsLocalizing(TSubject* Subject) const
{
    return Subject && Subject->GetProject() != FProject;
}

void TFreezer::Process(TAbacusNode* Node)
{
    if (auto* Folder = InstantCast<TFolder>(Node)) {
        if (FMode == TMode::Apply)
            Folder->FixLabourHourPrice();
        return;
    }
    auto* Line = InstantCast<TLine>(Node);
    TSubject* Subject = Line ? Line->Subject() : nullptr;
    if (!Subject || !AcceptsSubject(Subject))
        return;
    // A local module is not replaced; its content is frozen in place.
    if (Subject->IsLocal() && InstantCast<TModule>(Subject)) {
        if (FMode == TMode::Apply)
            Subject->CrawlContent(this);
        return;
    }
    // What stops here already belongs to the project and is not bound to the catalogue, so there
    // is nothing to freeze.
    if (!Subject->GetIsCatalogueBound() && !NeedsLocalizing(Subject))
        return;
    if (FMode == TMode::CollectConflicts)
        CheckConflict(Line, Subject);
    else
        FreezeLine(Line, Subject);
}

void TFreezer::CheckConflict(TLine* Line, TSubject* Subject)
{
    // One conflict covers a base number: later lines with the same number share it and its
    // ActionIndex.
    if (!Subject->IsGlobal() || FindConflict(Subject->GetBaseNumber()))
        return;
    if (TSubject* Local = FProject->FindLocalSubject(Subject->GetBaseNumber()))
        FConflicts.push_back(std::make_unique<TFreezeConflict>(Line, Local));
}

void TFreezer::FreezeLine(TLine* Line, TSubject* Subject)
{
    TFreezeConflict* Conflict = NeedsLocalizing(Subject) ? FindConflict(Subject->GetBaseNumber()) : nullptr;
    if (!Conflict) {
        LocalizeLine(Line, Subject, 0);
        return;
    }
    // Actions 1 to 3 are settled once and reused by later lines; with 0 or 4, say, each line is
    // localized anew.
    const bool TakesResolved = Conflict->ActionIndex >= 1 && Conflict->ActionIndex <= 3;
    if (!Conflict->Resolved() || !TakesResolved) {
        LocalizeLine(Line, Subject, Conflict->ActionIndex);
        // Marked after localizing, as ResolvedSubject reads the subject that the conflict's line
        // holds by then.
        Conflict->SetResolved();
        return;
    }
    // A conflict stands for an element and its assemblies: the resolved subject is the one of
    // the conflict's first line, either of them.
    TSubject* Resolved = Conflict->ResolvedSubject();
    auto* ResolvedAssembly = InstantCast<TAssembly>(Resolved);
    auto* Assembly = InstantCast<TAssembly>(Subject);
    if (!Assembly) {
        Line->RelinkSubject(ResolvedAssembly ? ResolvedAssembly->Element() : Resolved);
        return;
    }
    TElement* Element = ResolvedAssembly ? ResolvedAssembly->Element() : InstantCast<TElement>(Resolved);
    // With no element to take the assembly, the line keeps its subject.
    if (!Element)
        return;
    // An assembly code that the element lacks is added as a clone: the first line with the code
    // creates it and the next one finds it.
    TAssembly* Same = Element->FindAssembly(Assembly->AssemblyCode());
    if (!Same) {
        TInstantPtr<TAssembly> Copy = InstantCast<TAssembly>(Assembly->Clone());
        Copy->SetAssemblyCode(Assembly->AssemblyCode());
        Element->AddAssembly(Copy);
        Same = Copy.get();
    }
    Line->RelinkSubject(Same);
}

void TFreezer::LocalizeLine(TLine* Line, TSubject* Subject, int Action)
{
    Line->BeginLocalize();
    // The guard ends what BeginLocalize began even if relinking throws.
    const auto End = qScopeGuard([Line] { Line->EndLocalize(); });
    // A subject from elsewhere is brought into the project under the chosen action; one already in
    // it is just detached, and Action plays no part.
    if (NeedsLocalizing(Subject))
        Line->RelinkSubject(FProject->EnsureLocalSubject(Subject, Action, this));
    else
        Line->RelinkSubject(Subject->Detach(this));
}
