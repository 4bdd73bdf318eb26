// The project's local subjects: keeping them and finding them by number.
#include "Common/Model/project/Project.h"

#include "Common/AbacusReference.h"
#include "Common/AbacusSubjectNotifiers.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/data/GlobalObjects.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/rtl/Exceptions.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The last counter NewLocalSubjectNumber tries: with the fallback prefix it goes from lokal1 to
// lokal1000 and then throws.
constexpr int MaxLocalSubjectCounter = 1000;

// Lowers both texts by the rules of the default locale, unlike the exact comparison in
// MatchesNumber, which ignores case without regard to locale.
bool StartsWithInLocale(const QString& Text, const QString& Prefix)
{
    const QLocale Locale;
    return Locale.toLower(Text).startsWith(Locale.toLower(Prefix));
}
} // namespace

// The explicit calls stand beside the change hooks, which are silent while the project's
// changes are disabled (reading a file, bulk edits).
void TProject::AddSubject(TSubject* Subject)
{
    // Nothing here checks whether the number is taken; AddLocalSubject and EnsureLocalSubject
    // settle that before they call.
    FSubjects.Add(TInstantPtr<TInstantObject>(Subject));
    TAbacusReference::LookupSourcesChanged();
}

int TProject::RemoveSubject(TSubject* Subject)
{
    // Keeps the subject alive after the list has let go of it, because the notification below
    // still passes it on.
    const TInstantPtr<TSubject> Hold(Subject);
    const int Index = FSubjects.Remove(Subject);
    if (Index >= 0) {
        TAbacusReference::LookupSourcesChanged();
        NotifySubjectChange(Subject, static_cast<int>(TInstantNotification::Disposed));
    }
    return Index;
}

int TProject::GetSubjectCount() const
{
    return FSubjects.Count();
}

TSubject* TProject::GetSubjects(int Index) const
{
    // The cast is unchecked and relies on FSubjects holding nothing but subjects, as AddSubject's
    // parameter type demands.
    return static_cast<TSubject*>(FSubjects.Items(Index));
}

int TProject::AddLocalSubject(TSubject* Subject)
{
    if (!Subject)
        return -1;
    // The number is assigned here, so a subject that brings one is refused rather than silently
    // renumbered.
    if (!Subject->GetNumber().isEmpty())
        throw Exception(u"Subject.Number must be unassigned"_s);
    Subject->SetNumber(NewLocalSubjectNumber());
    AddSubject(Subject);
    return GetSubjectCount() - 1;
}

QString TProject::NewLocalSubjectNumber() const
{
    QString Prefix = GlobalObjects().GetPreferences().UserSignature().trimmed();
    if (Prefix.isEmpty())
        Prefix = u"lokal"_s;
    // Counting starts at 1 on each call, so gaps are filled: with lokal1 and lokal3 taken the
    // result is lokal2. A candidate that equals another subject's alias counts as taken too.
    for (int N = 1; N <= MaxLocalSubjectCounter; ++N) {
        const QString Candidate = Prefix + QString::number(N);
        if (!FindLocalSubject(Candidate))
            return Candidate;
    }
    throw Exception(u"Local subject count exceeded"_s);
}

bool TProject::MatchesNumber(TSubject* Subject, const QString& Text, bool ByPrefix)
{
    const QString Number = Subject->GetNumber();
    if (ByPrefix)
        return StartsWithInLocale(Number, Text) || StartsWithInLocale(Subject->GetAlias(), Text);
    // A text that looks like a short number is first compared with the product's short number;
    // when that fails, the full number and the alias still get their chance.
    if (IsShortNumberText(Text))
        if (const auto* Product = InstantCast<TProduct>(Subject); Product && Product->ShortNumber() == Text)
            return true;
    return Number.compare(Text, Qt::CaseInsensitive) == 0 ||
           Subject->GetAlias().compare(Text, Qt::CaseInsensitive) == 0;
}

// Returns the first match in list order. Aliases and short numbers match as well, so the subject
// found may carry another number than the one asked for.
TSubject* TProject::FindLocalSubject(const QString& Number) const
{
    for (int I = 0; I < GetSubjectCount(); ++I)
        if (TSubject* Subject = GetSubjects(I); MatchesNumber(Subject, Number, false))
            return Subject;
    return nullptr;
}

// Matches are appended and List is not cleared first; the result tells whether this call added
// any.
bool TProject::FindLocalSubjects(const QString& Number, TSubjectList& List, bool ByPrefix) const
{
    bool Found = false;
    for (int I = 0; I < GetSubjectCount(); ++I)
        if (TSubject* Subject = GetSubjects(I); MatchesNumber(Subject, Number, ByPrefix)) {
            List.emplace_back(Subject);
            Found = true;
        }
    return Found;
}

bool TProject::HasLocalNumberConflict(TSubject* Subject, QString& Conflict) const
{
    const auto TakenByAnother = [&](const QString& Text) {
        // An empty text would equal the empty alias of any other subject and report a conflict
        // where there is none.
        if (Text.isEmpty())
            return false;
        for (int I = 0; I < GetSubjectCount(); ++I)
            if (TSubject* Other = GetSubjects(I); Other != Subject && MatchesNumber(Other, Text, false))
                return true;
        return false;
    };
    // The number is tried before the alias. Conflict receives the first text that is taken and
    // keeps its old content when neither is.
    for (const QString& Text : {Subject->GetNumber(), Subject->GetAlias()})
        if (TakenByAnother(Text)) {
            Conflict = Text;
            return true;
        }
    return false;
}

// A free Number comes back unchanged. Otherwise a counter is added or raised: with A1(3) taken,
// the base is A1, counting starts at 3 and A1(4) is the next candidate. Start counts only for a
// number that has no counter of its own, or a counter of 0.
QString TProject::MakeUniqueLocalNumber(const QString& Number, int Start) const
{
    if (!FindLocalSubject(Number))
        return Number;
    // "base(counter)": the base ends at the first "(", the counter runs to the final ")".
    static const QRegularExpression CounterSuffix(u"^([^(]*)\\((.*)\\)$"_s);
    QString Base = Number;
    int Counter = 0;
    if (const QRegularExpressionMatch Match = CounterSuffix.match(Number); Match.hasMatch()) {
        bool IsNumber = false;
        const int Value = Match.captured(2).toInt(&IsNumber);
        // Brackets around anything but a whole number belong to the name: a taken Pump(x) gives
        // Pump(x)(1), counting from a Start of 1.
        if (IsNumber) {
            Base = Match.captured(1);
            Counter = Value;
        }
    }
    if (Counter == 0)
        Counter = Start;
    // A Start or a bracketed counter below zero is lifted to 1, so no negative suffix is made.
    Counter = std::max(Counter, 1);
    for (;; ++Counter)
        if (const QString Candidate = u"%1(%2)"_s.arg(Base).arg(Counter); !FindLocalSubject(Candidate))
            return Candidate;
}

void TProject::AttributeChanged(const TInstantAttribute& Attribute)
{
    TFolder::AttributeChanged(Attribute);
    if (Attribute.Is(&FSubjects))
        TAbacusReference::LookupSourcesChanged();
}

// A local subject renumbered, or given another alias or assembly, may now be what a reference
// looked for in vain.
void TProject::OwnedObjectChanged(TInstantObject* Part)
{
    TFolder::OwnedObjectChanged(Part);
    if (Part->OwnerAttribute() == &FSubjects)
        TAbacusReference::LookupSourcesChanged();
}
