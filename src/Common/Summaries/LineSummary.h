#pragma once

#include "Common/Summaries/Summary.h"

#include <QHash>
#include <array>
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

// The class of the sub-entries of an entry class, and how a line is keyed among them. The key
// belongs to the sub-entry class: the same class keys lines alike under any parent.
struct TSubEntryKind
{
    const QMetaObject* Class = nullptr;
    TInstantPtr<TInstantObject> (*Key)(TLine* Line) = nullptr;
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

    // The total of the line being added, read once for every entry the line goes into.
    TAbacusPrice LineTotal(TLine* Line);
    // Kind's key of Line. A key depends on the line's subject and on whether the line ignores
    // its article price and has an article value, so lines alike share one answer per walk:
    // the keys come from the catalogue, and the lines of a project repeat their subjects.
    TInstantObject* SubEntryKey(const TSubEntryKind& Kind, TLine* Line);
    // IsReservedProductLine, asked once per line.
    bool IsReservedLine(TLine* Line);

private:
    struct TKeyQuestion
    {
        TInstantPtr<TInstantObject> (*Key)(TLine* Line);
        const void* Subject;
        bool IgnoresArticlePrice, HasArticleValue;
        bool operator==(const TKeyQuestion&) const = default;
    };
    struct TKeyQuestionHash
    {
        std::size_t operator()(const TKeyQuestion& Question) const noexcept;
    };

    TSummaryEntryIndex FEntries;
    TLine* FLine = nullptr;
    TAbacusPrice FLineTotal;
    TLine* FReservedAsked = nullptr;
    bool FReserved = false;
    std::unordered_map<TKeyQuestion, TInstantPtr<TInstantObject>, TKeyQuestionHash> FKeys;
};

// A new entry of the registered class Class, not placed anywhere yet.
TInstantPtr<TLineSummaryEntry> CreateLineSummaryEntry(const QMetaObject* Class);
