/*
 * Works out which extras a line can have and writes them into it. BuildCandidates makes a separate
 * folder, first from the lines the assembly offers and then, on request, from the line's present
 * extras. The line's extras stay unchanged until Apply copies that folder over them. Subjects are
 * matched by class and number, so that two objects standing for the same subject count as one.
 */
#include "Common/Agents/ExtrasCandidate.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "platform/persistence/InstantPart.h"

using namespace Qt::StringLiterals;

namespace {

// The same object, or assigned, of one class and with equal numbers.
bool SameSubject(TSubject* A, TSubject* B)
{
    if (A == B)
        return true;
    return A && B && A->ClassName() == B->ClassName() && A->GetNumber() == B->GetNumber();
}

TLine* FindNodeOfSameSubject(TSubject* Subject, TAbacusFolder* Folder)
{
    for (int I = 0; I < Folder->GetNodeCount(); ++I)
        if (auto* Line = InstantCast<TLine>(Folder->GetNodes(I));
            Line && SameSubject(Line->Subject(), Subject))
            return Line;
    return nullptr;
}

TLine* CreateExtraLine(TAbacusFolder* Folder, TSubject* Subject, double Quantity)
{
    TInstantPtr<TLine> Line = InstantCreate<TLine>();
    Line->SetSubject(Subject);
    Line->SetQuantity(Quantity);
    // The folder must hold the added line, since the local pointer lets go of it on return.
    Folder->Add(Line.get());
    return Line.get();
}

// The line's extras folder when it has one; none is made.
TFolder* PresentExtras(TLine* Line)
{
    return static_cast<TFolder*>(Line->AttributeByName(u"Extras"_s).As<TInstantPart>().Peek());
}

bool HasOwnExtras(TLine* Line)
{
    TFolder* Extras = PresentExtras(Line);
    return Extras && Extras->GetNodeCount() > 0;
}

// Target holds afterwards a copy of Source's lines (subject and quantity), with their extras.
void MergeInto(TAbacusFolder* Source, TAbacusFolder* Target)
{
    if (!Source || !Target)
        return;
    // Clearing comes first, so Source must not be Target or lie inside it.
    Target->Clear();
    for (int I = 0; I < Source->GetNodeCount(); ++I) {
        auto* Line = InstantCast<TLine>(Source->GetNodes(I));
        if (!Line)
            continue;
        TLine* Copy = CreateExtraLine(Target, Line->Subject(), Line->GetQuantity());
        if (HasOwnExtras(Line))
            MergeInto(PresentExtras(Line), Copy->Extras());
    }
}

// An active line with a subject.
TLine* OfferedLine(TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    return Line && Line->GetIsActive() && Line->Subject() ? Line : nullptr;
}

void AddCandidateLines(TFolder* Folder, TAssembly* Assembly, bool KeepQuantities, TFolder* Present)
{
    // An assembly that asks for no preview offers nothing.
    if (!Assembly->GetShowsOptionalContent() || !Assembly->ShowsOptionalContentPreview())
        return;
    TAbacusFolder* Optional = Assembly->GetOptionalContentSource()->OptionalContent();
    for (int I = 0; I < Optional->GetNodeCount(); ++I) {
        TLine* Offered = OfferedLine(Optional->GetNodes(I));
        // The first of several offered lines with one subject wins: quantities 2 and 3 give a
        // single candidate, of 2 when quantities are kept.
        if (!Offered || FindNodeOfSameSubject(Offered->Subject(), Folder))
            continue;
        TLine* Extra =
            CreateExtraLine(Folder, Offered->Subject(), KeepQuantities ? Offered->GetQuantity() : 0);
        // Extras below an extra survive even without merging: the candidate takes its quantity
        // from the offer, but its own extras from the line already present.
        if (TLine* Before = Present ? FindNodeOfSameSubject(Offered->Subject(), Present) : nullptr;
            Before && HasOwnExtras(Before))
            MergeInto(PresentExtras(Before), Extra->Extras());
    }
}

void MergePresentExtras(TFolder* Present, TFolder* Candidates)
{
    for (int I = 0; I < Present->GetNodeCount(); ++I) {
        TLine* Line = OfferedLine(Present->GetNodes(I));
        if (!Line)
            continue;
        // The present quantity wins over the offered one: offered 1 and present 4 give 4. A
        // present line that was not offered joins at the end.
        if (TLine* Same = FindNodeOfSameSubject(Line->Subject(), Candidates))
            Same->SetQuantity(Line->GetQuantity());
        else
            CreateExtraLine(Candidates, Line->Subject(), Line->GetQuantity());
    }
}

} // namespace

TExtrasCandidate::TExtrasCandidate(TLine* Line, bool MergeExisting, bool KeepQuantities)
    : FLine(Line)
    , FMergeExisting(MergeExisting)
    , FKeepQuantities(KeepQuantities)
{
}

TFolder* TExtrasCandidate::GetCandidates()
{
    if (!FBuilt)
        BuildCandidates();
    return FCandidates.get();
}

bool TExtrasCandidate::HasCandidates()
{
    TFolder* Candidates = GetCandidates();
    return Candidates && Candidates->GetNodeCount() > 0;
}

QString TExtrasCandidate::GetText() const
{
    return FLine ? FLine->GetText() : QString();
}

bool TExtrasCandidate::GetIsAssemblyExtrasImposed() const
{
    auto* Assembly = FLine ? InstantCast<TAssembly>(FLine->Subject()) : nullptr;
    return Assembly && Assembly->IsOptionalContentImposed();
}

void TExtrasCandidate::Apply()
{
    if (!FLine)
        return;
    // The candidates are complete before MergeInto clears the extras they were partly built from.
    // Without an assembly they are null and the extras stay as they are, but the line is still
    // marked as done.
    MergeInto(GetCandidates(), FLine->Extras());
    FLine->SetExtrasDone(true);
    FLine->ExtrasChanged();
}

void TExtrasCandidate::BuildCandidates()
{
    // Set before the early return, so that a missing assembly is remembered and not looked up
    // again.
    FBuilt = true;
    auto* Assembly = FLine ? InstantCast<TAssembly>(FLine->Subject()) : nullptr;
    if (!Assembly)
        return;
    FCandidates = InstantCreate<TFolder>();
    TFolder* Present = PresentExtras(FLine);
    // Offered lines go in first, because merging the present ones looks for them to update their
    // quantities.
    AddCandidateLines(FCandidates.get(), Assembly, FKeepQuantities, Present);
    if (FMergeExisting && Present)
        MergePresentExtras(Present, FCandidates.get());
}
