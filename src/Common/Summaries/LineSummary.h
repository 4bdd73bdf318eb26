#pragma once

#include "Common/Summaries/Summary.h"

#include <QHash>
#include <array>
#include <memory>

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
    virtual bool GetLevelFlag(TAbacusLevel Level) { return FLevelFlags[Level]; }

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
    // Stores Key after testing that it is a Class; raises "Invalid class typecast" otherwise.
    void StoreKey(TInstantObject* Key, const QMetaObject* Class);

private:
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

private:
    TSummaryEntryIndex FEntries;
};

// A new entry of the registered class Class, not placed anywhere yet.
TInstantPtr<TLineSummaryEntry> CreateLineSummaryEntry(const QMetaObject* Class);
