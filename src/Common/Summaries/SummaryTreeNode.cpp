/*
 * Flattens a summary's entry tree into rows that a tree list links up again by Id and ParentId.
 * FillTreeNodes starts at the hidden root and AddRows walks down, placing each parent before its
 * children. A row keeps only the entry pointer and reads every value through it at the time of the
 * call, so rows must be dropped before their entries are.
 */
#include "Common/Summaries/SummaryTreeNode.h"

#include "Common/Summaries/Summary.h"

namespace {

void AddRows(TAbacusSummaryEntry& Parent, std::vector<std::unique_ptr<TSummaryTreeNode>>& List, int Level,
             int Depth)
{
    for (int I = 0; I < Parent.Count(); ++I) {
        auto* Entry = static_cast<TSummaryEntry*>(Parent.Entry(I));
        List.push_back(std::make_unique<TSummaryTreeNode>(Entry));
        // Top entries are level 1. With Depth 2 their children are added, and the walk stops there
        // because 2 < 2 fails; a Depth of 0 still gives the top entries.
        if (Level < Depth)
            AddRows(*Entry, List, Level + 1, Depth);
    }
}

} // namespace

qint64 SummaryEntryId(const void* Entry)
{
    // The address is the identity, so Id and ParentId match only while both are taken from
    // pointers with the same address for one object.
    return static_cast<qint64>(reinterpret_cast<quintptr>(Entry));
}

qint64 TSummaryTreeNode::Id() const
{
    return SummaryEntryId(FEntry);
}

qint64 TSummaryTreeNode::ParentId() const
{
    return FEntry ? SummaryEntryId(FEntry->ParentEntry()) : 0;
}

QString TSummaryTreeNode::Number() const
{
    return FEntry ? FEntry->GetNumber() : QString();
}

QString TSummaryTreeNode::Text() const
{
    return FEntry ? FEntry->GetText() : QString();
}

void TSummaryTreeNode::SetText(const QString& Value)
{
    if (FEntry)
        FEntry->SetText(Value);
}

double TSummaryTreeNode::Discount() const
{
    return FEntry ? FEntry->GetDiscount() : 0;
}

void TSummaryTreeNode::SetDiscount(double Value)
{
    if (FEntry)
        FEntry->SetDiscount(Value);
}

double TSummaryTreeNode::DiscountExtra() const
{
    return FEntry ? FEntry->GetDiscountExtra() : 0;
}

void TSummaryTreeNode::SetDiscountExtra(double Value)
{
    if (FEntry)
        FEntry->SetDiscountExtra(Value);
}

double TSummaryTreeNode::CostFactor() const
{
    // A row without entry shows the neutral factor 1.0, where discounts and prices show 0.
    return FEntry ? FEntry->GetCostFactor() : 1.0;
}

double TSummaryTreeNode::GrossFactor() const
{
    return FEntry ? FEntry->GetGrossFactor() : 1.0;
}

double TSummaryTreeNode::ListPrice() const
{
    return FEntry ? FEntry->GetPrice().Sum().List() : 0;
}

double TSummaryTreeNode::NetPrice() const
{
    return FEntry ? FEntry->GetPrice().Sum().Net() : 0;
}

double TSummaryTreeNode::CostPrice() const
{
    return FEntry ? FEntry->GetPrice().Sum().Cost() : 0;
}

double TSummaryTreeNode::GrossPrice() const
{
    return FEntry ? FEntry->GetPrice().Sum().Gross() : 0;
}

double TSummaryTreeNode::Increase() const
{
    return FEntry ? FEntry->GetPrice().Sum().Increase() : 0;
}

void FillTreeNodes(TSummary& Summary, std::vector<std::unique_ptr<TSummaryTreeNode>>& List, int Depth)
{
    AddRows(*Summary.Root(), List, 1, Depth);
}
