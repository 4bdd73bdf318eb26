#pragma once

#include "Common/AbacusObject.h"

#include <memory>
#include <vector>

class TAbacusAgent;
class TAbacusNode;
class TAbacusSummary;

// One group of a summary, with its sub-entries (owned). Never stored.
class TAbacusSummaryEntry : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusSummaryEntry() = default;
    // With a parent, the entry adds itself to the parent, which then owns it.
    TAbacusSummaryEntry(TAbacusSummary* Summary, TAbacusSummaryEntry* Parent);
    ~TAbacusSummaryEntry() override;

    void AddEntry(TAbacusSummaryEntry* Entry);
    int Count() const { return static_cast<int>(FEntries.size()); }
    TAbacusSummaryEntry* Entry(int Index) const { return FEntries.at(Index).get(); }
    TAbacusSummary* Summary() const { return FSummary; }
    TAbacusSummaryEntry* ParentEntry() const { return FParent; }
    void ClearEntries() { FEntries.clear(); }

protected:
    virtual void AfterAdd(TAbacusSummaryEntry* Entry) { Q_UNUSED(Entry); }
    virtual void BeforeAdd(TAbacusSummaryEntry* Entry) { Q_UNUSED(Entry); }

private:
    friend class TAbacusSummary;
    TAbacusSummary* FSummary = nullptr;
    TAbacusSummaryEntry* FParent = nullptr;
    std::vector<TInstantPtr<TAbacusSummaryEntry>> FEntries;
};

// Groups the nodes below one node into entries under an invisible root entry. Made through
// Create (or a node's CreateSummary), which runs it at once. Never stored.
class TAbacusSummary : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(TAbacusNode* Node READ Node WRITE SetNode)

public:
    TAbacusSummary();
    ~TAbacusSummary() override;

    // A summary of class T over Node, already run.
    template <class T>
    static TInstantPtr<T> Create(TAbacusNode* Node)
    {
        TInstantPtr<T> Summary = InstantCreate<T>();
        Summary->SetNode(Node);
        return Summary;
    }

    virtual void AfterExecute() {}
    virtual void BeforeExecute() {}
    virtual std::unique_ptr<TAbacusAgent> CreateAgent();
    virtual void NodeChanged(TAbacusNode* Node);
    // Takes one visited node into the summary.
    virtual void AddNode(TAbacusNode* Node) { Q_UNUSED(Node); }
    // The (registered) class of the entries that AddEntry makes.
    virtual const QMetaObject* GetEntryClass() const { return &TAbacusSummaryEntry::staticMetaObject; }

    TAbacusNode* Node() const;
    void SetNode(TAbacusNode* Node);
    // Rebuilds the entries from the node's subtree.
    void Execute();
    // A new entry of the entry class under the root entry.
    TAbacusSummaryEntry* AddEntry();
    int Count() { return Root()->Count(); }
    TAbacusSummaryEntry* Entry(int Index) { return Root()->Entry(Index); }
    TAbacusSummaryEntry* Root();

private:
    TInstantPtr<TAbacusObject> FNode;
    TInstantPtr<TAbacusSummaryEntry> FRoot;
};
