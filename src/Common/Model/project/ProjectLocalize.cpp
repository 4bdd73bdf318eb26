// The project's local copies of catalogue subjects.
#include "Common/Model/project/Project.h"

#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/project/Localizer.h"
#include "Common/Model/project/ProjectAgents.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

using namespace Qt::StringLiterals;

namespace {

// What to do when the project already has a subject matching the number of the one to be copied.
// Callers pass the value as a plain int, and an unknown one throws only once such a conflict is
// found.
enum TConflictAction {
    caUseExisting = 0,
    caRefreshExisting = 1,
    caRenumberExisting = 2,
    caRenumberCopy = 3,
    caUseCatalogue = 4,
    caRefuse = 5
};

// Without a localizer nothing is frozen; with one, the content is frozen unless loLeaveContent is
// set.
bool FreezesContent(const TLocalizer* Localizer)
{
    return Localizer && !(Localizer->Options() & TLocalizer::loLeaveContent);
}

} // namespace

// Returns the subject that is to stand for Subject in this project. The result may be Subject
// itself, an existing local subject or a new copy, so callers must go on with the returned
// pointer.
TSubject* TProject::EnsureLocalSubject(TSubject* Subject, int ConflictAction, TLocalizer* Localizer)
{
    if (!Subject)
        throw Exception(u"TProject.EnsureLocalSubject: Subject not assigned"_s);
    if (ConflictAction == caUseCatalogue || Subject->GetProject() == this)
        return Subject;
    if (auto* Assembly = InstantCast<TAssembly>(Subject))
        return EnsureLocalAssembly(Assembly, ConflictAction, Localizer);
    const QString Number = Subject->GetNumber();
    TSubject* Existing = FindLocalSubject(Number);
    if (!Existing)
        return AddLocalCopy(Subject, Number, Localizer);
    switch (ConflictAction) {
    case caUseExisting:
        return Existing;
    case caRefreshExisting:
        Existing->CopyFrom(Subject);
        return Existing;
    case caRenumberExisting:
    case caRenumberCopy: {
        // Once per number and run: the second line of the same number takes the first copy.
        if (TSubject* Made = Localizer ? Localizer->FindNamedSubject(Number) : nullptr)
            return Made;
        // With A1 taken and A1(1) free, caRenumberExisting turns the existing A1 into A1(1) and
        // gives the copy A1, while caRenumberCopy leaves the existing one alone and numbers the
        // copy A1(1).
        QString CopyNumber = Number;
        if (ConflictAction == caRenumberExisting)
            Existing->SetNumber(MakeUniqueLocalNumber(Existing->GetNumber(), 1));
        else
            CopyNumber = MakeUniqueLocalNumber(Number, 1);
        TSubject* Copy = AddLocalCopy(Subject, CopyNumber, Localizer);
        // Recorded under the number asked for, not under CopyNumber, because the lookup above
        // searches by the number of the incoming subject.
        if (Localizer)
            Localizer->AddNamedSubject(Number, Copy);
        return Copy;
    }
    case caRefuse:
        throw Exception(u"Local subject already exists: "_s + Number);
    default:
        throw Exception(Format(u"Unsupported ConflictAction: %d", ConflictAction));
    }
}

TSubject* TProject::EnsureLocalAssembly(TAssembly* Assembly, int ConflictAction, TLocalizer* Localizer)
{
    TElement* Element = Assembly->Element();
    if (!Element)
        throw Exception(u"Assembly.Element is unassigned"_s);
    // The conflict is settled on the element. A local subject found under its number need not be
    // an element; the cast then gives null and the assembly passed in is returned.
    auto* Local = InstantCast<TElement>(EnsureLocalSubject(Element, ConflictAction, Localizer));
    if (!Local || Local->GetProject() != this)
        return Assembly;
    // An assembly with the same code in the local element is taken as it stands, so no second one
    // is added under that code.
    if (TAssembly* Same = Local->FindAssembly(Assembly->AssemblyCode()))
        return Same;
    TInstantPtr<TAssembly> Copy = InstantCast<TAssembly>(Assembly->Clone());
    Copy->SetAssemblyCode(Assembly->AssemblyCode());
    Local->AddAssembly(Copy);
    if (FreezesContent(Localizer))
        Localizer->FreezeContent(Copy.get());
    return Copy.get();
}

TSubject* TProject::AddLocalCopy(TSubject* Subject, const QString& Number, TLocalizer* Localizer)
{
    TInstantPtr<TSubject> Copy = Subject->CloneSubject();
    Copy->SetNumber(Number);
    // The project keeps what Detach returns, so that object, not Copy, is the one to freeze and
    // hand back. It gets its number before it is added, since local lookups go by number.
    const TInstantPtr<TSubject> Detached(Copy->Detach(Localizer));
    AddSubject(Detached.get());
    if (FreezesContent(Localizer))
        Localizer->FreezeContent(Detached.get());
    return Detached.get();
}

TSubject* TProject::LocalizeSubject(TSubject* Subject, int ConflictAction, bool OnlyLocal, int Options)
{
    if (!ProjectAgents().LocalizeSubject)
        throw Exception(u"The freezer is not installed"_s);
    return ProjectAgents().LocalizeSubject(*this, Subject, ConflictAction, OnlyLocal, Options);
}
