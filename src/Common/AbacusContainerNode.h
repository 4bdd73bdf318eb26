#pragma once

#include "Common/AbacusNode.h"

#include <memory>

class TAbacusSubject;
class TAbacusSubjectNode;

// A node with ordered child nodes; its price is the sum of its children's totals. The
// children live in a parts attribute that the subclass names.
//
// A container of many children keeps the sums of their totals between calculations
// (TAbacusPriceSums): a child whose price or quantity changes takes its old total out when it
// turns dirty, or at the latest when its price is calculated again, and the next calculation
// adds the new totals of just those children. A change of anything else (children placed,
// removed or exchanged, the container dirtied for reasons of its own, another precision or
// rounding switch) drops the sums, and the next calculation sums every child.
class TAbacusContainerNode : public TAbacusNode
{
    Q_GADGET
    INSTANT_OBJECT

public:
    enum { MaxTextLength = 250 };
    // Containers with fewer children sum them all each time and keep no sums.
    enum { KeptSumsFrom = 16 };

    TAbacusContainerNode();
    ~TAbacusContainerNode() override;

    virtual TInstantParts& GetNodesAttribute() = 0;
    virtual int DoAdd(TAbacusNode* Node);
    virtual void DoClear();
    virtual void DoDelete(int Index);
    virtual void DoInsert(int Index, TAbacusNode* Node);
    virtual int DoRemove(TAbacusNode* Node);
    virtual int DoReplace(TAbacusNode* OldNode, TAbacusNode* NewNode);
    // Case-insensitively in the user's locale.
    virtual void SortByCaption();

    int Add(TAbacusNode* Node) override { return DoAdd(Node); }
    void Clear() override { DoClear(); }
    void Delete(int Index) override { DoDelete(Index); }
    void Insert(int Index, TAbacusNode* Node) override { DoInsert(Index, Node); }
    int Remove(TAbacusNode* Node) override { return DoRemove(Node); }
    int Replace(TAbacusNode* OldNode, TAbacusNode* NewNode) override { return DoReplace(OldNode, NewNode); }
    void Exchange(int Index1, int Index2) override;
    // Takes the node out without freeing it and hands it to the caller.
    [[nodiscard]] TAbacusExtracted Extract(TAbacusNode* Node) override;
    int GetNodeCount() override { return GetNodesAttribute().Count(); }
    TAbacusNode* GetNodes(int Index) override;
    // From the child's index hint when it holds, else from a fresh count of all children.
    int IndexOf(const TAbacusNode* Node) override;
    void SetNodes(int Index, TAbacusNode* Node) override;
    void Calculate(TAbacusPrice& Price, bool& KeepDirty) override;
    // The children compared as a multiset, regardless of order.
    bool IsEqualTo(TAbacusNode* Other) override;
    bool CanHoldNodes() const override { return true; }
    void ChildTurnedDirty(TAbacusNode* Child) override;
    void WithdrawChild(TAbacusNode* Child) override;
    // Dirtied for a reason of its own, the container drops its sums.
    void SetIsDirty(bool Dirty) override;
    // Every child turns dirty with the rest, so no child walks the dependent run after it.
    void Invalidate(bool Dirty) override;
    QString GetText() override;
    void SetText(const QString& Value) override;

    TAbacusSubjectNode* FindSubjectNode(const TAbacusSubject* Subject);
    bool ContainsSubject(const TAbacusSubject* Subject) { return FindSubjectNode(Subject) != nullptr; }

protected:
    void AttributeChanged(const TInstantAttribute& Attribute) override;
    // A node placed here leaves the parent it had first, as Extract takes it out there; the
    // answer holds it meanwhile.
    static TInstantPtr<TAbacusNode> Adopt(TAbacusNode* Node);
    // Dirties the run of children from From on that depend on their previous siblings.
    void DirtyDependents(int From);
    // After a node arrived at Index: that node when it depends on the siblings before it, and
    // the run of dependent nodes after it.
    void DirtyAfterArrival(int Index);

    void DropSums() override;

private:
    // Counts the placings and dependent runs under way: the children that turn dirty meanwhile
    // need no run of their own.
    class THoldDependents;
    struct TKeptSums;

    // The kept sums brought up to date with the children that changed; false when they are
    // of no use.
    bool UpdateSums(TAbacusPrice& Price);
    // Every child's total, into new sums when they add exactly, else one by one as before.
    void SumAll(TAbacusPrice& Price);
    // The totals held of the first Count children, added one by one.
    void AddHeldTotals(TAbacusPrice& Price, int Count);

    TInstantString FText{this, "Text", MaxTextLength};
    int FDependentsHeld = 0;
    // Set while a child's own dirtying dirties the container.
    int FChildDirtying = 0;
    // Full sums under way, and whether a child withdrew meanwhile.
    int FSumming = 0;
    bool FSumsDisturbed = false;
    std::unique_ptr<TKeptSums> FSums;
};
