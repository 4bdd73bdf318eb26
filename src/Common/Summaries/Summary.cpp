/*
 * Finds the factors that govern a summary's entries and makes own ones when an entry is edited.
 * Lookups start at FactorFolder and go through the subject or discount group where the context is
 * one. GetFactor returns the factor found if it already belongs to the node for that context;
 * otherwise CreateOwnFactor builds one from the inherited factor, so that the edit starts from the
 * value in effect. The rest scales lines to one unit of the node, and collects, sorts and compares
 * entries.
 */
#include "Common/Summaries/Summary.h"

#include "Common/AbacusFolder.h"
#include "Common/AbacusSubject.h"
#include "Common/AbacusSubjectNode.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Summaries/SummaryAgent.h"

#include <algorithm>
#include <cmath>

TSummary* TSummaryEntry::GetSummary() const
{
    return static_cast<TSummary*>(Summary());
}

const QMetaObject* TSummaryEntry::GetFactorClass()
{
    TSummary* Owner = GetSummary();
    return Owner ? Owner->GetFactorClass() : nullptr;
}

namespace {

// Below Cost a factor's value need not be the product of its details (a discount group's own
// factor has none): the new factor takes the difference as its discount detail, so that making
// it changes no price, and a discount of 0 later leaves only the copied details.
void KeepInheritedValue(TAbacusFactor& Made, const TAbacusFactor& Inherited, TAbacusLevel Level)
{
    auto* Business = InstantCast<TFactor>(&Made);
    // A made value of 0 has to stop here, since it is the divisor below.
    if (Level > lvNet || !Business || Made.Value() == 0 || Made.Value() == Inherited.Value())
        return;
    // The level is set ahead of CreateOwnFactor's own call, so that SetDiscount already works on a
    // factor of the right level. With a made value of 0.8 and an inherited 0.6, the discount
    // becomes (1 - 0.6 / 0.8) * 100 = 25, and 0.8 less 25 % is 0.6 again.
    Made.SetLevel(Level);
    Business->SetDiscount((1 - Inherited.Value() / Made.Value()) * 100);
}

} // namespace

TSummary::TSummary() = default;

TSummary::~TSummary() = default;

TAbacusFactor* TSummary::FindDefaultFactor(TInstantObject*, TAbacusScope, TAbacusLevel)
{
    return nullptr;
}

std::unique_ptr<TAbacusAgent> TSummary::CreateAgent()
{
    if (!Node())
        return nullptr;
    return std::make_unique<TSummaryAgent>(Node(), this);
}

bool TSummary::IsProjectSummary() const
{
    return AbacusIsA<TProject>(Node());
}

TProject* TSummary::GetProject() const
{
    auto* Folder = AbacusCast<TFolder>(Node());
    return Folder ? Folder->GetProject() : nullptr;
}

TAbacusFolder* TSummary::FactorFolder() const
{
    TAbacusNode* Summarised = Node();
    if (!Summarised)
        return nullptr;
    if (TAbacusFolder* Folder = Summarised->AsFolder())
        return Folder;
    auto* SubjectNode = AbacusCast<TAbacusSubjectNode>(Summarised);
    return SubjectNode ? SubjectNode->Content() : nullptr;
}

double TSummary::NodeMultiplier(TAbacusNode* Line) const
{
    TAbacusNode* Top = Node();
    auto* TopLine = AbacusCast<TAbacusSubjectNode>(Top);
    // Lines below a subject node have its content folder among their parents, so the walk must
    // stop at the content.
    if (TopLine && TopLine->HasContent())
        Top = TopLine->Content();
    double Result = 1.0;
    for (TAbacusNode* Parent = Line->GetParent(); Parent; Parent = Parent->GetParent()) {
        auto* Folder = AbacusCast<TFolder>(Parent);
        if (!Folder)
            continue;
        // The node's own quantity is left out and its units divide instead: a line in a folder of
        // unit quantity 3, under a node of 2 units, gives 3 / 2 = 1.5.
        if (Folder == Top) {
            Result /= Folder->Units();
            break;
        }
        Result *= Folder->GetUnitQuantity();
    }
    return Result;
}

TAbacusFactor* TSummary::FindFactor(TInstantObject* Context, TAbacusScope Scope, TAbacusLevel Level)
{
    TAbacusFolder* Folder = FactorFolder();
    if (!Folder)
        return nullptr;
    if (TAbacusFactor* Found = Folder->FindFactorFor(Context, Scope, true, Level))
        return Found;
    return FindDefaultFactor(Context, Scope, Level);
}

TAbacusFactor* TSummary::FindFactorFor(TInstantObject* Context, TAbacusScope Scope, TAbacusLevel Level)
{
    TAbacusFolder* Folder = FactorFolder();
    if (!Folder)
        return nullptr;
    // Subjects and discount groups answer with their own lookup, even when it finds nothing;
    // FindDefaultFactor is reached only for other contexts.
    if (auto* Subject = AbacusCast<TAbacusSubject>(Context))
        return Subject->FindFactorIn(Folder, Scope, Level);
    if (auto* Group = AbacusCast<TDiscountGroup>(Context))
        return Group->FindFactor(Folder, Scope, Level);
    return FindFactor(Context, Scope, Level);
}

bool TSummary::IsOwnFactor(const TAbacusFactor* Factor) const
{
    return Factor && Node() && Factor->Owner() == Node();
}

bool TSummary::IsOwnContextFactor(TInstantObject* Context, TAbacusScope Scope, TAbacusLevel Level)
{
    TAbacusFactor* Found = FindFactorFor(Context, Scope, Level);
    // The folder may answer with a factor made for a wider context, such as a subject's discount
    // group. Editing that one would change other subjects' prices too, so the context has to match
    // exactly.
    return IsOwnFactor(Found) && Found->GetContext() == Context;
}

bool TSummary::HasOwnFactor(TInstantObject* Context, TAbacusScope Scope, TAbacusLevel Level)
{
    // Unlike IsOwnContextFactor, this accepts a factor of the node whatever its context.
    return IsOwnFactor(FindFactor(Context, Scope, Level));
}

TAbacusFactor* TSummary::GetFactor(TInstantObject* Context, TAbacusScope Scope,
                                   const QMetaObject* FactorClass, TAbacusLevel Level)
{
    TAbacusFactor* Found = FindFactorFor(Context, Scope, Level);
    if (IsOwnFactor(Found) && Found->GetContext() == Context)
        return Found;
    return CreateOwnFactor(Context, Scope, FactorClass, Level, Found);
}

TAbacusFactor* TSummary::CreateOwnFactor(TInstantObject* Context, TAbacusScope Scope,
                                         const QMetaObject* FactorClass, TAbacusLevel Level,
                                         TAbacusFactor* Inherited)
{
    auto* Folder = AbacusCast<TFolder>(Node());
    // GetFactor passes null when its lookup found nothing; the folder's default for the scope then
    // serves as the model.
    if (!Inherited && Folder)
        Inherited = Folder->FindDefaultFactor(Scope, Level);
    TInstantPtr<TAbacusFactor> Made;
    if (FactorClass) {
        const TInstantClassMetadata* Class = TInstantModel::Instance().FindByMetaObject(FactorClass);
        // Only metadata of exactly FactorClass will do: an object of another class would be stored
        // as the wrong kind of factor.
        if (!Class || Class->MetaObject() != FactorClass)
            throw EInstantError(QStringLiteral("Class not registered: %1")
                                    .arg(QString::fromLatin1(FactorClass->className())));
        Made = InstantCast<TAbacusFactor>(TInstantPtr<TInstantObject>(Class->CreateObject()));
        if (Made && Inherited)
            Made->AssignDetails(Inherited);
        // A fresh factor's value is that of its details: 1 without any.
        if (Made)
            Made->RecalcValue();
        if (Made && Inherited)
            KeepInheritedValue(*Made, *Inherited, Level);
    } else if (Inherited) {
        // A clone brings its value along, so it needs neither RecalcValue nor KeepInheritedValue.
        Made = InstantCast<TAbacusFactor>(Inherited->Clone());
    }
    if (!Made)
        return nullptr;
    // Context, level and scope are set before AddFactor, so that the folder receives a finished
    // factor.
    Made->SetContext(Context);
    Made->SetLevel(Level);
    if (auto* OfFolder = InstantCast<TFolderFactor>(Made.get()))
        OfFolder->SetScope(Scope);
    // Taken before the move below, which empties Made; the folder or FDetachedFactors then keeps
    // the object alive for the caller.
    TAbacusFactor* Result = Made.get();
    if (Folder)
        Folder->AddFactor(std::move(Made));
    else
        FDetachedFactors.push_back(std::move(Made));
    return Result;
}

void TSummary::CollectEntries(std::vector<TSummaryEntry*>& List, const QMetaObject* EntryClass)
{
    const auto Visit = [&](auto& Self, TAbacusSummaryEntry* Parent) -> void {
        for (int Index = 0; Index < Parent->Count(); ++Index) {
            TAbacusSummaryEntry* Entry = Parent->Entry(Index);
            // EntryClass has to be TSummaryEntry or a descendant, as the static_cast relies on it.
            // Children are visited even when their parent does not match; the root itself is never
            // listed.
            if (Entry->metaObject()->inherits(EntryClass))
                List.push_back(static_cast<TSummaryEntry*>(Entry));
            Self(Self, Entry);
        }
    };
    Visit(Visit, Root());
    std::stable_sort(List.begin(), List.end(), [](TSummaryEntry* A, TSummaryEntry* B) {
        return CompareSortKeys(A->GetSortKey(), B->GetSortKey()) < 0;
    });
}

int CompareSortKeys(const QString& A, const QString& B)
{
    const auto Fold = [](QChar C) {
        const char16_t Code = C.unicode();
        return Code >= u'a' && Code <= u'z' ? char16_t(Code - (u'a' - u'A')) : Code;
    };
    const qsizetype Common = std::min(A.size(), B.size());
    for (qsizetype Index = 0; Index < Common; ++Index) {
        // Compares code units, not numbers: "10" comes before "9", "ab" equals "AB", and "æ"
        // differs from "Æ".
        const char16_t X = Fold(A[Index]), Y = Fold(B[Index]);
        if (X != Y)
            return X < Y ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

double RoundFactor(double X)
{
    return static_cast<double>(std::rint(static_cast<long double>(X) * 1000) / 1000);
}

bool FactorsDiffer(double A, double B)
{
    // Compares whole thousandths: 1.2341 and 1.2344 both give 1234 and count as equal, while
    // 1.2344 and 1.2346 give 1234 and 1235 and differ.
    return std::rint(static_cast<long double>(A) * 1000) != std::rint(static_cast<long double>(B) * 1000);
}
