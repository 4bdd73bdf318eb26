#include "Common/Summaries/LineSummary.h"

#include "Common/Model/project/Line.h"
#include "Common/Summaries/SummaryKeys.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

TInstantPtr<TLineSummaryEntry> CreateLineSummaryEntry(const QMetaObject* Class)
{
    const TInstantClassMetadata* Metadata = TInstantModel::Instance().FindByMetaObject(Class);
    if (!Metadata || Metadata->MetaObject() != Class)
        throw EInstantError(u"Class not registered: %1"_s.arg(QString::fromLatin1(Class->className())));
    TInstantPtr<TLineSummaryEntry> Entry =
        InstantCast<TLineSummaryEntry>(TInstantPtr<TInstantObject>(Metadata->CreateObject()));
    if (!Entry)
        throw EInstantError(
            u"%1 is not a line summary entry"_s.arg(QString::fromLatin1(Class->className())));
    return Entry;
}

TLineSummaryEntry::TLineSummaryEntry() = default;

TLineSummaryEntry::~TLineSummaryEntry() = default;

void TLineSummaryEntry::GetLinePrice(TAbacusPrice& Price, TLine* Line, double Multiplier)
{
    Q_UNUSED(Multiplier);
    Price.Assign(LineTotalOf(Line));
}

void TLineSummaryEntry::AddLinePrice(TAbacusPrice& Part, double Multiplier)
{
    if (Multiplier != 1)
        Part.Multiply(Multiplier);
    FPrice.Add(Part);
}

TAbacusPrice TLineSummaryEntry::LineTotalOf(TLine* Line) const
{
    auto* Owner = AbacusCast<TLineSummary>(Summary());
    return Owner ? Owner->LineTotal(Line) : Line->Total();
}

void TLineSummaryEntry::AddQuantity(TLine* Line, double Multiplier)
{
    FQuantity += Line->GetQuantity() * Multiplier;
}

void TLineSummaryEntry::StoreKey(TInstantObject* Key, const QMetaObject* Class)
{
    if (Key && !Key->metaObject()->inherits(Class))
        throw Exception(u"Invalid class typecast: %1 is no %2"_s.arg(
            Key->ClassName(), QString::fromLatin1(Class->className())));
    FKey = Key;
}

void TLineSummaryEntry::AddLine(TLine* Line, double Multiplier)
{
    if (IgnoresLine(Line))
        return;
    TAbacusPrice Part;
    GetLinePrice(Part, Line, Multiplier);
    AddLinePrice(Part, Multiplier);
    AddQuantity(Line, Multiplier);
    const TSubEntryKind Kind = GetSubEntryKind();
    if (!Kind.Class || !Kind.Key)
        return;
    auto* Owner = AbacusCast<TLineSummary>(Summary());
    const TInstantPtr<TInstantObject> SubKey = Owner ? Owner->SubEntryKey(Kind, Line) : Kind.Key(Line);
    if (SubKey)
        FindOrAddSubEntry(SubKey.get())->AddLine(Line, Multiplier);
}

TLineSummaryEntry* TLineSummaryEntry::FindSubEntry(const TInstantObject* Key) const
{
    return FSubEntries ? FSubEntries->Find(Key) : nullptr;
}

TLineSummaryEntry* TLineSummaryEntry::FindOrAddSubEntry(TInstantObject* Key)
{
    if (TLineSummaryEntry* Found = FindSubEntry(Key))
        return Found;
    const TInstantPtr<TLineSummaryEntry> Made = CreateLineSummaryEntry(GetSubEntryKind().Class);
    AddEntry(Made.get());
    Made->SetKey(Key);
    if (!FSubEntries)
        FSubEntries = std::make_unique<TSummaryEntryIndex>();
    FSubEntries->Add(Key, Made.get());
    // The comparison belongs to this moment, before the line is added to the new sub-entry.
    FPendingComparisons.push_back({Made.get(), FiguresNowIfMoving(), Made->FiguresNowIfMoving()});
    return Made.get();
}

std::optional<TLineSummaryEntry::TFlagFigures> TLineSummaryEntry::FiguresNowIfMoving()
{
    if (FactorsFollowPrices())
        return Figures();
    return std::nullopt;
}

TLineSummaryEntry::TFlagFigures TLineSummaryEntry::Figures()
{
    return {GetDiscount(), GetCostFactor(), GetGrossFactor()};
}

void TLineSummaryEntry::CompareSubEntries()
{
    std::optional<TFlagFigures> Own;
    for (const TPendingComparison& Pending : FPendingComparisons) {
        if (!Pending.Parent && !Own)
            Own = Figures();
        const TFlagFigures Parent = Pending.Parent ? *Pending.Parent : *Own;
        const TFlagFigures Child = Pending.Child ? *Pending.Child : Pending.SubEntry->Figures();
        FLevelFlags[lvNet] = FLevelFlags[lvNet] || FactorsDiffer(Child.Discount, Parent.Discount);
        FLevelFlags[lvCost] = FLevelFlags[lvCost] || FactorsDiffer(Child.Cost, Parent.Cost);
        FLevelFlags[lvGross] = FLevelFlags[lvGross] || FactorsDiffer(Child.Gross, Parent.Gross);
    }
    FPendingComparisons.clear();
}

bool TLineSummaryEntry::GetLevelFlag(TAbacusLevel Level)
{
    CompareSubEntries();
    return FLevelFlags[Level];
}

TAbacusFactor* TLineSummaryEntry::GetContextFactor(TAbacusScope Scope, TAbacusLevel Level)
{
    TInstantObject* Key = GetKey();
    if (!Key)
        throw Exception(u"Cannot edit factor. Context is unassigned"_s);
    return GetSummary()->GetFactor(Key, Scope, GetFactorClass(), Level);
}

TAbacusFactor* TLineSummaryEntry::FindFactor(TAbacusScope Scope, TAbacusLevel Level)
{
    TSummary* Owner = GetSummary();
    return Owner ? Owner->FindFactorFor(GetKey(), Scope, Level) : nullptr;
}

void TLineSummaryEntry::RemoveOwnFactor(TAbacusScope Scope, TAbacusLevel Level)
{
    TSummary* Owner = GetSummary();
    if (!Owner || !Owner->HasOwnFactor(GetKey(), Scope, Level))
        return;
    if (TAbacusFactor* Found = Owner->FindFactorFor(GetKey(), Scope, Level))
        Found->RemoveFromFolder();
}

TInstantPtr<TInstantObject> TLineSummary::GetKey(TLine* Line)
{
    Q_UNUSED(Line);
    return nullptr;
}

void TLineSummary::NodeChanged(TAbacusNode* Node)
{
    // The walk starts again from no entries, and asks the lines again.
    FEntries.Clear();
    FKeys.clear();
    FLine = nullptr;
    FReservedAsked = nullptr;
    TSummary::NodeChanged(Node);
}

void TLineSummary::AddNode(TAbacusNode* Node)
{
    auto* Line = AbacusCast<TLine>(Node);
    if (!Line || IgnoresLine(Line))
        return;
    const TInstantPtr<TInstantObject> Key = GetKey(Line);
    if (!Key)
        return;
    FLine = nullptr;
    FReservedAsked = nullptr;
    FindOrAddEntry(Key.get())->AddLine(Line, NodeMultiplier(Line));
}

TAbacusPrice TLineSummary::LineTotal(TLine* Line)
{
    if (Line != FLine) {
        FLineTotal = Line->Total();
        FLine = Line;
    }
    return FLineTotal;
}

std::size_t TLineSummary::TKeyQuestionHash::operator()(const TKeyQuestion& Question) const noexcept
{
    const std::size_t Pointers =
        std::hash<const void*>()(Question.Subject) ^
        (std::hash<const void*>()(reinterpret_cast<const void*>(Question.Key)) << 1);
    return Pointers ^ (std::size_t(Question.IgnoresArticlePrice) << 2) ^
           (std::size_t(Question.HasArticleValue) << 3);
}

bool TLineSummary::IsReservedLine(TLine* Line)
{
    if (Line != FReservedAsked) {
        FReserved = IsReservedProductLine(Line);
        FReservedAsked = Line;
    }
    return FReserved;
}

TInstantObject* TLineSummary::SubEntryKey(const TSubEntryKind& Kind, TLine* Line)
{
    const TKeyQuestion Question{Kind.Key, Line->Subject(), Line->IgnoreArticlePrice(),
                                Line->ArticleValue() != 0};
    auto Found = FKeys.find(Question);
    if (Found == FKeys.end())
        Found = FKeys.emplace(Question, Kind.Key(Line)).first;
    return Found->second.get();
}

TLineSummaryEntry* TLineSummary::FindOrAddEntry(TInstantObject* Key)
{
    if (TLineSummaryEntry* Found = FEntries.Find(Key))
        return Found;
    const TInstantPtr<TLineSummaryEntry> Made = CreateLineSummaryEntry(GetEntryClass());
    Root()->AddEntry(Made.get());
    Made->SetKey(Key);
    FEntries.Add(Key, Made.get());
    return Made.get();
}
