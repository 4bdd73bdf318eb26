/*
 * Keeps an ordered list of children and prices the container from their totals, reusing earlier
 * sums where it can. A change to the list drops the sums, alters the parts and then dirties the
 * siblings that depend on the ones before them. A child turning dirty reports to ChildTurnedDirty,
 * which takes its old total out; Calculate later adds the new one through UpdateSums or starts
 * over in SumAll. FInSums and FSummedQuantity on each child must match what the sums contain.
 * Counters mark work under way, because pricing a child can lead back into this container.
 */
#include "Common/AbacusContainerNode.h"

#include "Common/AbacusSubjectNode.h"
#include "Common/AbacusSums.h"

#include <QCollator>
#include <algorithm>
#include <vector>

namespace {

const bool Registered = [] {
    InstantRegisterClass<TAbacusContainerNode>();
    return true;
}();

} // namespace

namespace {

// How many children ahead a walk over them asks for their memory.
constexpr int PrefetchDistance = 4;

// The child at Index, when there is one, on its way into the cache: a walk over many children
// touches every line of each.
void PrefetchChild(const TInstantParts& Nodes, int Index)
{
    // Near the end there is nothing left to fetch: with 10 children, the steps for 6 to 9 ask for
    // 10 to 13 and stop here.
    if (Index >= Nodes.Count())
        return;
    const char* Node = reinterpret_cast<const char*>(Nodes.Items(Index));
    // The size of a subject node is used for every child. For a smaller child the extra prefetches
    // are only wasted, as a prefetch does not fault.
    for (std::size_t Offset = 0; Offset < sizeof(TAbacusSubjectNode); Offset += 64)
        __builtin_prefetch(Node + Offset);
}

// Counts a scope in a counter.
class TCounting
{
public:
    explicit TCounting(int& Counter)
        : FCounter(Counter)
    {
        ++FCounter;
    }
    // Counting down in the destructor keeps the counter right when an exception leaves the scope.
    ~TCounting() { --FCounter; }
    TCounting(const TCounting&) = delete;
    TCounting& operator=(const TCounting&) = delete;

private:
    int& FCounter;
};

} // namespace

// The sums of the children's totals, the children that took theirs out since, and the number
// of children they were made for. Sums dropped while they are being brought up to date are
// only marked invalid.
struct TAbacusContainerNode::TKeptSums
{
    explicit TKeptSums(TAbacusPriceSums&& Made, int ChildCount)
        : Sums(std::move(Made))
        , Count(ChildCount)
    {
    }
    TAbacusPriceSums Sums;
    // Counted references, so a child that has left the container still exists when UpdateSums
    // checks its owner.
    std::vector<TInstantPtr<TAbacusNode>> Pending;
    int Count;
    // Above zero while UpdateSums works on this object, which must not be freed then.
    int Busy = 0;
    bool Valid = true;
};

TAbacusContainerNode::TAbacusContainerNode() = default;

TAbacusContainerNode::~TAbacusContainerNode() = default;

// While one of these lives, ChildTurnedDirty skips its walk over the following siblings. It is a
// count, not a flag, because such scopes nest.
class TAbacusContainerNode::THoldDependents
{
public:
    explicit THoldDependents(TAbacusContainerNode& Container)
        : FContainer(Container)
    {
        ++FContainer.FDependentsHeld;
    }
    ~THoldDependents() { --FContainer.FDependentsHeld; }
    THoldDependents(const THoldDependents&) = delete;
    THoldDependents& operator=(const THoldDependents&) = delete;

private:
    TAbacusContainerNode& FContainer;
};

int TAbacusContainerNode::DoAdd(TAbacusNode* Node)
{
    DropSums();
    int Index;
    {
        // A node arriving turns dirty before it is in the list; its run follows below.
        THoldDependents Placing(*this);
        Index = GetNodesAttribute().Add(Adopt(Node));
    }
    DirtyAfterArrival(Index);
    return Index;
}

void TAbacusContainerNode::DoClear()
{
    DropSums();
    GetNodesAttribute().Clear();
}

void TAbacusContainerNode::DoDelete(int Index)
{
    DropSums();
    GetNodesAttribute().Delete(Index);
    // The next sibling has moved into Index, so the run starts there and not one further on.
    DirtyDependents(Index);
}

void TAbacusContainerNode::DoInsert(int Index, TAbacusNode* Node)
{
    DropSums();
    {
        THoldDependents Placing(*this);
        // Adopt runs before the insertion, so for a node already in this container Index counts
        // without it: moving A to 2 in A, B, C gives B, C, A.
        GetNodesAttribute().Insert(Index, Adopt(Node));
    }
    DirtyAfterArrival(Index);
}

int TAbacusContainerNode::DoRemove(TAbacusNode* Node)
{
    DropSums();
    const int Index = GetNodesAttribute().Remove(Node);
    if (Index >= 0)
        DirtyDependents(Index);
    return Index;
}

int TAbacusContainerNode::DoReplace(TAbacusNode* OldNode, TAbacusNode* NewNode)
{
    TChangeEventSuspender Quiet(this);
    const int Index = IndexOf(OldNode);
    if (Index >= 0)
        SetNodes(Index, NewNode);
    return Index;
}

void TAbacusContainerNode::SortByCaption()
{
    // The references keep the children alive through Clear, and each caption is read once instead
    // of at every comparison.
    std::vector<std::pair<QString, TInstantPtr<TAbacusNode>>> Children;
    for (int I = 0; I < GetNodeCount(); ++I)
        Children.emplace_back(GetNodes(I)->Caption(), GetNodes(I));
    Clear();
    QCollator Collator;
    Collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(Children.begin(), Children.end(), [&Collator](const auto& A, const auto& B) {
        return Collator.compare(A.first, B.first) < 0;
    });
    for (auto& Child : Children)
        Add(Child.second.get());
}

void TAbacusContainerNode::Exchange(int Index1, int Index2)
{
    DropSums();
    GetNodesAttribute().Exchange(Index1, Index2);
    // Both places have a new node, so each gets its index hint set and its dependent run dirtied.
    DirtyAfterArrival(Index1);
    DirtyAfterArrival(Index2);
}

TAbacusExtracted TAbacusContainerNode::Extract(TAbacusNode* Node)
{
    const int Index = IndexOf(Node);
    if (Index < 0)
        return {};
    // The reference is taken before Delete, which could otherwise release the last one.
    TAbacusExtracted Taken{Index, TInstantPtr<TAbacusNode>(Node)};
    DropSums();
    GetNodesAttribute().Delete(Index);
    DirtyDependents(Index);
    return Taken;
}

TAbacusNode* TAbacusContainerNode::GetNodes(int Index)
{
    return static_cast<TAbacusNode*>(GetNodesAttribute().Items(Index));
}

void TAbacusContainerNode::SetNodes(int Index, TAbacusNode* Node)
{
    // Without this test Adopt would take the node out of its own place, and SetItems would then
    // overwrite the sibling that moved up.
    if (Node && Node == GetNodes(Index))
        return;
    DropSums();
    {
        THoldDependents Placing(*this);
        GetNodesAttribute().SetItems(Index, Adopt(Node));
    }
    DirtyAfterArrival(Index);
}

int TAbacusContainerNode::IndexOf(const TAbacusNode* Node)
{
    const TInstantParts& Nodes = GetNodesAttribute();
    const int Count = Nodes.Count();
    if (!Node)
        return -1;
    // A hint counts only if the list really holds Node there, so a stale one costs a walk but
    // never gives a wrong index.
    if (const int Hint = Node->FIndexHint; Hint >= 0 && Hint < Count && Nodes.Items(Hint) == Node)
        return Hint;
    int Found = -1;
    // The loop goes on past the match to refresh the hint of every child, which makes the next
    // lookups direct.
    for (int I = 0; I < Count; ++I) {
        const auto* Child = static_cast<const TAbacusNode*>(Nodes.Items(I));
        Child->FIndexHint = I;
        if (Child == Node)
            Found = I;
    }
    return Found;
}

void TAbacusContainerNode::ChildTurnedDirty(TAbacusNode* Child)
{
    // A node that is not a child (the content of a child, shown here) changes a child's total
    // in a way that the sums cannot follow.
    if (Child->Owner() == this)
        WithdrawChild(Child);
    else
        DropSums();
    // Already dirty, the container has nothing to do for itself (an invalidation dirties the
    // container before its children).
    if (!FDirty) {
        // The counter tells SetIsDirty that the sums are already corrected for this child and need
        // not be dropped.
        TCounting ForChild(FChildDirtying);
        SetIsDirty(true);
    }
    if (FDependentsHeld > 0)
        return;
    // A node that is not a child gives -1 and starts no run.
    if (const int Index = IndexOf(Child); Index >= 0)
        DirtyDependents(Index + 1);
}

void TAbacusContainerNode::WithdrawChild(TAbacusNode* Child)
{
    if (!Child->FInSums)
        return;
    Child->FInSums = false;
    // The sums being built are local to SumAll and out of reach here, so the withdrawal is only
    // noted and SumAll will not keep them.
    if (FSumming > 0) {
        FSumsDisturbed = true;
        return;
    }
    if (!FSums || !FSums->Valid)
        return;
    // The total is taken out at the quantity it went in with. A child summed at 3 and now at 5
    // must leave at 3, or the sums would be off by the difference.
    if (FSums->Sums.Add(Child->HeldTotal(Child->FSummedQuantity), true))
        FSums->Pending.emplace_back(Child);
    else
        DropSums();
}

void TAbacusContainerNode::SetIsDirty(bool Dirty)
{
    if (Dirty && FChildDirtying == 0)
        DropSums();
    TAbacusNode::SetIsDirty(Dirty);
}

void TAbacusContainerNode::Invalidate(bool Dirty)
{
    SetIsDirty(Dirty);
    THoldDependents Walking(*this);
    const TInstantParts& Nodes = GetNodesAttribute();
    for (int I = 0; I < Nodes.Count(); ++I) {
        PrefetchChild(Nodes, I + PrefetchDistance);
        static_cast<TAbacusNode*>(Nodes.Items(I))->Invalidate(Dirty);
    }
}

void TAbacusContainerNode::DropSums()
{
    if (FSumming > 0)
        FSumsDisturbed = true;
    if (!FSums)
        return;
    // UpdateSums holds a plain pointer to the sums while Busy is above zero, so they are marked
    // here and freed later.
    if (FSums->Busy > 0)
        FSums->Valid = false;
    else
        FSums.reset();
}

void TAbacusContainerNode::DirtyDependents(int From)
{
    THoldDependents Walking(*this);
    for (int I = From; I < GetNodeCount(); ++I) {
        TAbacusNode* Node = GetNodes(I);
        // The first independent child ends the run: with dependent children at 3 and 4 and an
        // independent one at 5, a call from 3 never reaches 6.
        if (!Node->DependsOnPreviousSiblings())
            return;
        Node->SetIsDirty(true);
    }
}

void TAbacusContainerNode::DirtyAfterArrival(int Index)
{
    if (Index < 0 || Index >= GetNodeCount())
        return;
    TAbacusNode* Node = GetNodes(Index);
    Node->FIndexHint = Index;
    // An arrival that does not read its siblings needs no dirtying itself, but the nodes after it
    // may read it.
    DirtyDependents(Node->DependsOnPreviousSiblings() ? Index : Index + 1);
}

void TAbacusContainerNode::Calculate(TAbacusPrice& Price, bool&)
{
    // A failed update needs no repair of Price, because SumAll clears it before adding.
    if (FSums && UpdateSums(Price))
        return;
    SumAll(Price);
}

bool TAbacusContainerNode::UpdateSums(TAbacusPrice& Price)
{
    TKeptSums* Kept = FSums.get();
    // Busy above zero means that pricing a child has led back here, where the half-updated sums
    // cannot be used.
    if (!Kept->Valid || Kept->Busy > 0 || Kept->Count != GetNodeCount() || !Kept->Sums.Fits(Price)) {
        DropSums();
        return false;
    }
    {
        TCounting Updating(Kept->Busy);
        try {
            // Children that withdraw meanwhile (an addition reading the node before it) join
            // the list.
            for (std::size_t I = 0; I < Kept->Pending.size() && Kept->Valid; ++I) {
                // A counted copy, because pricing the child can append to Pending and move its
                // elements.
                const TInstantPtr<TAbacusNode> Child = Kept->Pending[I];
                if (Child->Owner() != this)
                    Kept->Valid = false;
                else if (Child->FInSums && !Kept->Sums.Add(Child->HeldTotal(Child->FSummedQuantity), true))
                    Kept->Valid = false;
                if (!Kept->Valid)
                    break;
                Child->FInSums = false;
                // Pricing comes before the quantity and the held total are read. It can also
                // invalidate the sums, which is why Valid is tested again below.
                Child->Price();
                const double Quantity = Child->GetQuantity();
                if (Kept->Valid && Kept->Sums.Add(Child->HeldTotal(Quantity))) {
                    Child->FInSums = true;
                    Child->FSummedQuantity = Quantity;
                } else {
                    Kept->Valid = false;
                }
            }
        } catch (...) {
            // The sums may lack a child at this point; marked invalid, they are dropped by the
            // next calculation.
            Kept->Valid = false;
            throw;
        }
    }
    if (Kept->Valid) {
        Kept->Pending.clear();
        if (Kept->Sums.WriteTo(Price))
            return true;
    }
    DropSums();
    return false;
}

void TAbacusContainerNode::SumAll(TAbacusPrice& Price)
{
    DropSums();
    // A sum within a sum of the same container (a child reading it) leaves the outer one
    // nothing to keep.
    FSumsDisturbed = FSumming > 0;
    TCounting Summing(FSumming);
    Price.Clear();
    TAbacusPriceSums Sums(Price);
    bool Exact = true;
    int Summed = 0;
    const TInstantParts& Nodes = GetNodesAttribute();
    for (; Summed < Nodes.Count(); ++Summed) {
        PrefetchChild(Nodes, Summed + PrefetchDistance);
        auto* Child = static_cast<TAbacusNode*>(Nodes.Items(Summed));
        // Cleared before pricing, so that a withdrawal by this child during Price finds nothing to
        // take out.
        Child->FInSums = false;
        Child->Price();
        const double Quantity = Child->GetQuantity();
        const TAbacusPrice Total = Child->HeldTotal(Quantity);
        Child->FInSums = true;
        Child->FSummedQuantity = Quantity;
        // Until an addition is refused, Price stays untouched. If child 5 is refused, children 0
        // to 4 are added to Price here, and 5 and all later ones follow one by one.
        if (Exact && !Sums.Add(Total)) {
            Exact = false;
            AddHeldTotals(Price, Summed);
        }
        if (!Exact)
            Price.Add(Total);
    }
    // The sums can also be refused when written out; Price is then cleared and built again from
    // the held totals.
    if (Exact && !Sums.WriteTo(Price)) {
        Exact = false;
        Price.Clear();
        AddHeldTotals(Price, Summed);
    }
    // Sums being brought up to date further out (this sum runs within theirs) stay where they
    // are, marked invalid.
    const bool Replaceable = !FSums || FSums->Busy == 0;
    // Kept only by the outermost sum, with no withdrawal meanwhile and an unchanged child count.
    // With 15 children nothing is kept, with 16 it is.
    if (Exact && Replaceable && !FSumsDisturbed && FSumming == 1 && Summed >= KeptSumsFrom &&
        Summed == GetNodeCount())
        FSums = std::make_unique<TKeptSums>(std::move(Sums), Summed);
}

// Relies on the quantity SumAll stored, so the first Count children must have been priced in the
// same pass.
void TAbacusContainerNode::AddHeldTotals(TAbacusPrice& Price, int Count)
{
    for (int I = 0; I < Count; ++I)
        Price.Add(GetNodes(I)->HeldTotal(GetNodes(I)->FSummedQuantity));
}

bool TAbacusContainerNode::IsEqualTo(TAbacusNode* Other)
{
    if (!Other || Other->GetNodeCount() != GetNodeCount())
        return false;
    std::vector<TAbacusNode*> Unmatched;
    for (int I = 0; I < Other->GetNodeCount(); ++I)
        Unmatched.push_back(Other->GetNodes(I));
    for (int I = 0; I < GetNodeCount(); ++I) {
        TAbacusNode* Mine = GetNodes(I);
        auto Found = std::find_if(Unmatched.begin(), Unmatched.end(),
                                  [Mine](TAbacusNode* Theirs) { return Mine->IsEqualTo(Theirs); });
        if (Found == Unmatched.end())
            return false;
        // Each partner is used once, so A, A, B does not equal A, B, B: the second A finds none
        // left.
        Unmatched.erase(Found);
    }
    return true;
}

QString TAbacusContainerNode::GetText()
{
    return FText.Value().left(MaxTextLength);
}

void TAbacusContainerNode::SetText(const QString& Value)
{
    FText.SetValue(this, Value.left(MaxTextLength));
}

// Looks at direct children only and returns the first match in order, or null.
TAbacusSubjectNode* TAbacusContainerNode::FindSubjectNode(const TAbacusSubject* Subject)
{
    for (int I = 0; I < GetNodeCount(); ++I)
        if (auto* Node = InstantCast<TAbacusSubjectNode>(GetNodes(I)); Node && Node->GetSubject() == Subject)
            return Node;
    return nullptr;
}

TInstantPtr<TAbacusNode> TAbacusContainerNode::Adopt(TAbacusNode* Node)
{
    // Held before Extract, so that the node survives leaving its old parent.
    TInstantPtr<TAbacusNode> Held(Node);
    if (Node && AbacusIsA<TAbacusNode>(Node->Owner()))
        (void)static_cast<TAbacusNode*>(Node->Owner())->Extract(Node);
    return Held;
}

void TAbacusContainerNode::AttributeChanged(const TInstantAttribute& Attribute)
{
    TAbacusNode::AttributeChanged(Attribute);
    // A change of the child list is not a child's own dirtying, so this call drops the sums too.
    if (Attribute.Is(&GetNodesAttribute()))
        SetIsDirty(true);
}
