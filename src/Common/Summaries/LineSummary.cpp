#include "Common/Summaries/LineSummary.h"

#include "Common/Model/project/Line.h"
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
    Price.Assign(Line->Total());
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
    Part.Multiply(Multiplier);
    FPrice.Add(Part);
    AddQuantity(Line, Multiplier);
    const TSubEntryKind Kind = GetSubEntryKind();
    if (!Kind.Class || !Kind.Key)
        return;
    if (const TInstantPtr<TInstantObject> SubKey = Kind.Key(Line))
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
    // A parent whose sub-entries differ at a level is marked there, for good.
    if (FactorsDiffer(Made->GetDiscount(), GetDiscount()))
        FLevelFlags[lvNet] = true;
    if (FactorsDiffer(Made->GetCostFactor(), GetCostFactor()))
        FLevelFlags[lvCost] = true;
    if (FactorsDiffer(Made->GetGrossFactor(), GetGrossFactor()))
        FLevelFlags[lvGross] = true;
    return Made.get();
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
    // The walk starts again from no entries.
    FEntries.Clear();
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
    FindOrAddEntry(Key.get())->AddLine(Line, NodeMultiplier(Line));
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
