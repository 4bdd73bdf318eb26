#pragma once

#include "Common/Summaries/Summary.h"

#include <QHash>
#include <QVarLengthArray>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class TLine;
class TLineSummaryEntry;

// Entries found by the identity of their key, beside the order in which they were made.
class TSummaryEntryIndex
{
public:
    TLineSummaryEntry* Find(const TInstantObject* Key) const { return FEntries.value(Key); }
    void Add(const TInstantObject* Key, TLineSummaryEntry* Entry) { FEntries.insert(Key, Entry); }
    void Clear() { FEntries.clear(); }

private:
    QHash<const TInstantObject*, TLineSummaryEntry*> FEntries;
};

// How a kind keys a line: from the line's subject, and from whether the line ignores its
// article price and has an article value, and nothing else.
using TLineKeyFunction = TInstantPtr<TInstantObject> (*)(TLine* Line);

// The class of the sub-entries of an entry class, and how a line is keyed among them. The key
// belongs to the sub-entry class: the same class keys lines alike under any parent.
struct TSubEntryKind
{
    const QMetaObject* Class = nullptr;
    TLineKeyFunction Key = nullptr;
};

// An entry of the lines that share one key: their prices and quantity, times each line's
// multiplier, and sub-entries by a key of their own.
class TLineSummaryEntry : public TSummaryEntry
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TLineSummaryEntry();
    ~TLineSummaryEntry() override;

    // Fills Price with the part of the line that counts: its whole total here.
    virtual void GetLinePrice(TAbacusPrice& Price, TLine* Line, double Multiplier);
    virtual void AddQuantity(TLine* Line, double Multiplier);
    virtual TInstantObject* GetKey() const { return FKey.get(); }
    // Kinds store a key of their class; any other raises.
    virtual void SetKey(TInstantObject* Key) { Q_UNUSED(Key); }
    virtual bool IgnoresLine(TLine* Line)
    {
        Q_UNUSED(Line);
        return false;
    }
    // No sub-entries here.
    virtual TSubEntryKind GetSubEntryKind() const { return {}; }
    // Whether sub-entries differ from this entry at the level (Net, Cost, Gross); marked when
    // a sub-entry was made, and never cleared.
    virtual bool GetLevelFlag(TAbacusLevel Level);
    // Whether the entry's discount and factors come from its prices rather than from factors
    // in the tree: such figures change while lines are added.
    virtual bool FactorsFollowPrices() { return false; }

    TAbacusPrice& GetPrice() override { return FPrice; }
    double Quantity() const { return FQuantity; }

    void AddLine(TLine* Line, double Multiplier);
    TLineSummaryEntry* FindSubEntry(const TInstantObject* Key) const;
    TLineSummaryEntry* FindOrAddSubEntry(TInstantObject* Key);

    // The summary's own factor for the entry's key at Level, made when missing; raises
    // without key.
    TAbacusFactor* GetContextFactor(TAbacusScope Scope, TAbacusLevel Level);
    TAbacusFactor* FindFactor(TAbacusScope Scope, TAbacusLevel Level);
    void RemoveOwnFactor(TAbacusScope Scope, TAbacusLevel Level);

protected:
    // The line's total, read once per line by the summary that adds it.
    TAbacusPrice LineTotalOf(TLine* Line) const;
    // Adds Part, the line's price as GetLinePrice gave it, Multiplier times.
    virtual void AddLinePrice(TAbacusPrice& Part, double Multiplier);
    // Adds the line's price: GetLinePrice's part, through AddLinePrice. A kind may add the
    // same sums another way.
    virtual void AddLineTotal(TLine* Line, double Multiplier);
    // Stores Key after testing that it is a Class; raises "Invalid class typecast" otherwise.
    void StoreKey(TInstantObject* Key, const QMetaObject* Class);

private:
    // Discount, Cost and Gross factor, as the flags compare them.
    struct TFlagFigures
    {
        double Discount = 0, Cost = 1, Gross = 1;
    };
    // A sub-entry not compared yet. Figures that come from factors are the same at any moment
    // of the walk, so they are read only when a flag is; figures that follow the prices are
    // taken when the sub-entry is made, as the comparison is defined at that moment.
    struct TPendingComparison
    {
        TLineSummaryEntry* SubEntry;
        std::optional<TFlagFigures> Parent, Child;
    };
    std::optional<TFlagFigures> FiguresNowIfMoving();
    TFlagFigures Figures();
    void CompareSubEntries();

    std::vector<TPendingComparison> FPendingComparisons;
    std::array<bool, 5> FLevelFlags{};
    TAbacusPrice FPrice;
    double FQuantity = 0;
    TInstantPtr<TInstantObject> FKey;
    std::unique_ptr<TSummaryEntryIndex> FSubEntries;
};

// A summary of lines grouped by a key of each line.
class TLineSummary : public TSummary
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // The object a line is grouped by; none leaves the line out. None here.
    virtual TInstantPtr<TInstantObject> GetKey(TLine* Line);
    virtual void LineAdded(TAbacusNode* Node, double Multiplier)
    {
        Q_UNUSED(Node);
        Q_UNUSED(Multiplier);
    }
    virtual bool IgnoresLine(TLine* Line)
    {
        Q_UNUSED(Line);
        return false;
    }

    void AddNode(TAbacusNode* Node) override;
    const QMetaObject* GetEntryClass() const override { return &TLineSummaryEntry::staticMetaObject; }
    void NodeChanged(TAbacusNode* Node) override;

    TLineSummaryEntry* FindEntry(const TInstantObject* Key) const { return FEntries.Find(Key); }
    TLineSummaryEntry* FindOrAddEntry(TInstantObject* Key);

    // The total of the line being added, read once for every entry the line goes into; valid
    // until the next line is asked for.
    const TAbacusPrice& LineTotal(TLine* Line);
    // Key's answer for Line. Lines alike (the same subject, both or neither ignoring the
    // article price, both or neither with an article value) share one answer per walk: the
    // keys come from the catalogue, and the lines of a project repeat their subjects.
    TInstantObject* LineKey(TLineKeyFunction Key, TLine* Line);
    TInstantObject* SubEntryKey(const TSubEntryKind& Kind, TLine* Line) { return LineKey(Kind.Key, Line); }
    // Parent's sub-entry of Kind for Line, made when missing; none for a line without a key
    // there. Lines alike go into the same sub-entry of a parent for the whole walk.
    TLineSummaryEntry* SubEntryOf(TLineSummaryEntry& Parent, const TSubEntryKind& Kind, TLine* Line);
    // IsReservedProductLine, asked once per subject and walk.
    bool IsReservedLine(TLine* Line);
    // Counts the lines added: what is worked out from a line's total holds for one count.
    std::uint64_t LineVisit() const { return FVisits; }

private:
    // What makes lines alike for their keys.
    struct TLineKind
    {
        const void* Subject;
        bool IgnoresArticlePrice, HasArticleValue;
        bool operator==(const TLineKind&) const = default;
    };
    struct TLineKindHash
    {
        std::size_t operator()(const TLineKind& Kind) const noexcept;
    };
    // The answers of lines alike: whether they are reserved, their keys by key function, and
    // the sub-entries they go into (a summary asks few of each).
    struct TKindAnswers
    {
        struct TSubEntry
        {
            const TLineSummaryEntry* Parent;
            TLineKeyFunction Key;
            TLineSummaryEntry* Entry;
        };
        std::optional<bool> Reserved;
        QVarLengthArray<std::pair<TLineKeyFunction, TInstantPtr<TInstantObject>>, 4> Keys;
        QVarLengthArray<TSubEntry, 4> SubEntries;
        // The entry of the last key the summary gave a line of them.
        const TInstantObject* EntryKey = nullptr;
        TLineSummaryEntry* Entry = nullptr;
    };
    // The answers for Line, looked up once while the walk stays on it.
    TKindAnswers& AnswersOf(TLine* Line);
    // How many times Line counts: lines of one parent, which follow one another in a walk,
    // count alike.
    double LineMultiplier(TLine* Line);

    TSummaryEntryIndex FEntries;
    // Node-based: the answers of the line being added are held by address.
    std::unordered_map<TLineKind, TKindAnswers, TLineKindHash> FKinds;
    TLine* FLine = nullptr;
    TKindAnswers* FLineAnswers = nullptr;
    TLine* FTotalLine = nullptr;
    TAbacusPrice FLineTotal;
    TAbacusNode* FMultiplierParent = nullptr;
    double FMultiplier = 1;
    std::uint64_t FVisits = 0;
};

// A new entry of the registered class Class, not placed anywhere yet.
TInstantPtr<TLineSummaryEntry> CreateLineSummaryEntry(const QMetaObject* Class);
