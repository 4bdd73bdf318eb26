/*
 * Sums the prices and quantities of a folder's lines in entries that share a key, each with
 * sub-entries by further keys. AddNode asks a line for its key, finds or makes the top entry, and
 * hands over the line with its multiplier; AddLine adds the line to that entry and passes it down
 * to the matching sub-entry. The summary keeps what lines alike have in common (keys, entries,
 * sub-entries) and the last line's total for one walk, and NodeChanged drops all of it before the
 * next. Differences between entry and sub-entry are queued as sub-entries are made and worked out
 * when a flag is read.
 */
#include "Common/Summaries/LineSummary.h"

#include "Common/Model/project/Line.h"
#include "Common/Summaries/SummaryKeys.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

TInstantPtr<TLineSummaryEntry> CreateLineSummaryEntry(const QMetaObject* Class)
{
    const TInstantClassMetadata* Metadata = TInstantModel::Instance().FindByMetaObject(Class);
    // The metadata must describe exactly Class: with that of another class, CreateObject would
    // make an object of that other class.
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
    // Part is scaled in place, so the caller must not use it as the line's single price
    // afterwards. A part of 10 with multiplier 3 adds 30.
    if (Multiplier != 1)
        Part.Multiply(Multiplier);
    FPrice.Add(Part);
}

void TLineSummaryEntry::AddLineTotal(TLine* Line, double Multiplier)
{
    TAbacusPrice Part;
    GetLinePrice(Part, Line, Multiplier);
    AddLinePrice(Part, Multiplier);
}

TAbacusPrice TLineSummaryEntry::LineTotalOf(TLine* Line) const
{
    // An entry outside a line summary has no shared total to read and asks the line itself.
    auto* Owner = AbacusCast<TLineSummary>(Summary());
    return Owner ? Owner->LineTotal(Line) : Line->Total();
}

void TLineSummaryEntry::AddQuantity(TLine* Line, double Multiplier)
{
    FQuantity += Line->GetQuantity() * Multiplier;
}

void TLineSummaryEntry::StoreKey(TInstantObject* Key, const QMetaObject* Class)
{
    // A null key passes the test and empties the stored key.
    if (Key && !Key->metaObject()->inherits(Class))
        throw Exception(u"Invalid class typecast: %1 is no %2"_s.arg(
            Key->ClassName(), QString::fromLatin1(Class->className())));
    FKey = Key;
}

void TLineSummaryEntry::AddLine(TLine* Line, double Multiplier)
{
    if (IgnoresLine(Line))
        return;
    // The entry takes the line before any sub-entry is made, so a sub-entry made below is compared
    // with a parent that already contains this line.
    AddLineTotal(Line, Multiplier);
    AddQuantity(Line, Multiplier);
    const TSubEntryKind Kind = GetSubEntryKind();
    if (!Kind.Class || !Kind.Key)
        return;
    if (auto* Owner = AbacusCast<TLineSummary>(Summary())) {
        // Without a sub-entry the line counts at this level only, so the sub-entries may add up to
        // less than their parent.
        if (TLineSummaryEntry* SubEntry = Owner->SubEntryOf(*this, Kind, Line))
            SubEntry->AddLine(Line, Multiplier);
    } else if (const TInstantPtr<TInstantObject> SubKey = Kind.Key(Line)) {
        FindOrAddSubEntry(SubKey.get())->AddLine(Line, Multiplier);
    }
}

TLineSummaryEntry* TLineSummaryEntry::FindSubEntry(const TInstantObject* Key) const
{
    return FSubEntries ? FSubEntries->Find(Key) : nullptr;
}

TLineSummaryEntry* TLineSummaryEntry::FindOrAddSubEntry(TInstantObject* Key)
{
    if (TLineSummaryEntry* Found = FindSubEntry(Key))
        return Found;
    // Made lets go of the entry on return; the index and the returned pointer rely on AddEntry
    // having placed it in the tree.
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
    // An empty result means that the figures may be read later, when a flag is asked for.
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
    // This entry's own figures are read at most once per run, and only when a queued comparison
    // has none stored for the parent.
    std::optional<TFlagFigures> Own;
    for (const TPendingComparison& Pending : FPendingComparisons) {
        if (!Pending.Parent && !Own)
            Own = Figures();
        const TFlagFigures Parent = Pending.Parent ? *Pending.Parent : *Own;
        const TFlagFigures Child = Pending.Child ? *Pending.Child : Pending.SubEntry->Figures();
        // Flags are only ever switched on: a sub-entry with cost factor 1.2 under a parent with 1
        // marks lvCost, and a later one that equals the parent leaves the mark.
        FLevelFlags[lvNet] = FLevelFlags[lvNet] || FactorsDiffer(Child.Discount, Parent.Discount);
        FLevelFlags[lvCost] = FLevelFlags[lvCost] || FactorsDiffer(Child.Cost, Parent.Cost);
        FLevelFlags[lvGross] = FLevelFlags[lvGross] || FactorsDiffer(Child.Gross, Parent.Gross);
    }
    // Emptying the queue keeps a sub-entry from being compared twice; the flags carry the result
    // on.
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
    // The test for an own factor comes first, so a key without one leaves the tree untouched,
    // whatever FindFactorFor would find.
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
    // The answers hold plain pointers to entries, and FLineAnswers points into FKinds. They have
    // to go together with the entries, or the next walk would add to those of the last one.
    // FVisits runs on, so a count from an earlier walk never matches a new line.
    FKinds.clear();
    FLine = nullptr;
    FLineAnswers = nullptr;
    FTotalLine = nullptr;
    FMultiplierParent = nullptr;
    TSummary::NodeChanged(Node);
}

void TLineSummary::AddNode(TAbacusNode* Node)
{
    auto* Line = AbacusCast<TLine>(Node);
    if (!Line || IgnoresLine(Line))
        return;
    // A line is asked afresh each time it is added; lines alike share their answers.
    FLine = nullptr;
    FTotalLine = nullptr;
    // Counted before the key is asked for, so whatever GetKey works out already belongs to this
    // line; lines without a key count too.
    ++FVisits;
    const TInstantPtr<TInstantObject> Key = GetKey(Line);
    if (!Key)
        return;
    TKindAnswers& Answers = AnswersOf(Line);
    // Saves the index lookup while lines alike keep getting the same key. For keys A, A, B the
    // entry is looked up for the first A and for B.
    if (Answers.EntryKey != Key.get()) {
        Answers.Entry = FindOrAddEntry(Key.get());
        Answers.EntryKey = Key.get();
    }
    Answers.Entry->AddLine(Line, LineMultiplier(Line));
}

double TLineSummary::LineMultiplier(TLine* Line)
{
    TAbacusNode* Parent = Line->GetParent();
    // A line without a parent has its multiplier worked out each time, as a null parent also
    // stands for nothing remembered.
    if (!FMultiplierParent || Parent != FMultiplierParent) {
        FMultiplier = NodeMultiplier(Line);
        FMultiplierParent = Parent;
    }
    return FMultiplier;
}

const TAbacusPrice& TLineSummary::LineTotal(TLine* Line)
{
    if (Line != FTotalLine) {
        FLineTotal = Line->Total();
        FTotalLine = Line;
    }
    return FLineTotal;
}

std::size_t TLineSummary::TLineKindHash::operator()(const TLineKind& Kind) const noexcept
{
    // The two flags go to bits 1 and 2, so they change the hash separately: both set flip 6, the
    // first alone 2.
    return std::hash<const void*>()(Kind.Subject) ^ (std::size_t(Kind.IgnoresArticlePrice) << 1) ^
           (std::size_t(Kind.HasArticleValue) << 2);
}

TLineSummary::TKindAnswers& TLineSummary::AnswersOf(TLine* Line)
{
    if (Line != FLine || !FLineAnswers) {
        const TLineKind Kind{Line->Subject(), Line->IgnoreArticlePrice(), Line->ArticleValue() != 0};
        // A kind seen for the first time gets empty answers here, which the other methods fill as
        // they are asked.
        FLineAnswers = &FKinds[Kind];
        FLine = Line;
    }
    return *FLineAnswers;
}

bool TLineSummary::IsReservedLine(TLine* Line)
{
    TKindAnswers& Answers = AnswersOf(Line);
    // The optional tells "not asked yet" from "no", so a negative answer is remembered as well.
    if (!Answers.Reserved)
        Answers.Reserved = IsReservedProductLine(Line);
    return *Answers.Reserved;
}

TInstantObject* TLineSummary::LineKey(TLineKeyFunction Key, TLine* Line)
{
    for (const auto& [Function, Answer] : AnswersOf(Line).Keys)
        if (Function == Key)
            return Answer.get();
    // The answer may ask for other keys of the line in turn: it is added when it is known.
    TInstantPtr<TInstantObject> Answer = Key(Line);
    TKindAnswers& Answers = AnswersOf(Line);
    // A null answer is stored too, so a key function without a key for these lines is not called
    // again. The stored pointer keeps the key alive for the caller until the next NodeChanged.
    Answers.Keys.push_back({Key, Answer});
    return Answers.Keys.back().second.get();
}

TLineSummaryEntry* TLineSummary::SubEntryOf(TLineSummaryEntry& Parent, const TSubEntryKind& Kind,
                                            TLine* Line)
{
    for (const TKindAnswers::TSubEntry& Known : AnswersOf(Line).SubEntries)
        if (Known.Parent == &Parent && Known.Key == Kind.Key)
            return Known.Entry;
    TInstantObject* Key = SubEntryKey(Kind, Line);
    TLineSummaryEntry* Entry = Key ? Parent.FindOrAddSubEntry(Key) : nullptr;
    // Stored even when Entry is null, which spares later lines alike the search.
    AnswersOf(Line).SubEntries.push_back({&Parent, Kind.Key, Entry});
    return Entry;
}

TLineSummaryEntry* TLineSummary::FindOrAddEntry(TInstantObject* Key)
{
    if (TLineSummaryEntry* Found = FEntries.Find(Key))
        return Found;
    const TInstantPtr<TLineSummaryEntry> Made = CreateLineSummaryEntry(GetEntryClass());
    // Top entries hang below the root, while FEntries finds them by key without owning them.
    Root()->AddEntry(Made.get());
    Made->SetKey(Key);
    FEntries.Add(Key, Made.get());
    return Made.get();
}
