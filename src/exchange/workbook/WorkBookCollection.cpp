/*
 * Stores the items of a container and keeps them findable by position. FItems owns the items in
 * the order they were added, while FIndex sorts pointers to them by position and then serial. A
 * position change goes through Reindex, so that key and item agree. Accept walks the index and
 * visits a container before its children.
 */
#include "exchange/workbook/WorkBook.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void TWorkBookCustomFilter::Visit(TWorkBookCollectionItem&) {}

void TWorkBookCollectionItem::SetPosition(int Value)
{
    // An item in a collection is also a key in its index, so the collection has to make the
    // change; a free item just stores the number.
    if (FCollection)
        FCollection->Reindex(*this, Value);
    else
        FPosition = Value;
}

TWorkBookContainerItem* TWorkBookCollectionItem::Owner() const
{
    return FCollection ? FCollection->Owner() : nullptr;
}

void TWorkBookCollectionItem::Accept(TWorkBookCustomFilter& Filter)
{
    Filter.Visit(*this);
    if (Filter.OnVisit)
        Filter.OnVisit(Filter, *this);
}

TWorkBookCollection::~TWorkBookCollection() = default;

void TWorkBookCollection::Reindex(TWorkBookCollectionItem& Item, int Position)
{
    // The old key is built from FPosition, so it must be erased before the new position is stored.
    FIndex.erase({Item.FPosition, Item.FSerial});
    Item.FPosition = Position;
    FIndex.emplace(TKey{Position, Item.FSerial}, &Item);
}

TWorkBookCollectionItem* TWorkBookCollection::FindByPosition(int Position) const
{
    // Serial 0 starts the search at the front of the position; among items sharing it, the one
    // with the lowest serial is returned.
    const auto Found = FIndex.lower_bound({Position, 0});
    return Found != FIndex.end() && Found->first.first == Position ? Found->second : nullptr;
}

// The result is a place in the order of adding, not a rank by position: items added at 5 and then
// 2 give 0 for position 5.
int TWorkBookCollection::IndexOfPosition(int Position) const
{
    const TWorkBookCollectionItem* Item = FindByPosition(Position);
    if (!Item)
        return -1;
    const auto Found =
        std::find_if(FItems.begin(), FItems.end(), [Item](const auto& I) { return I.get() == Item; });
    return int(Found - FItems.begin());
}

TWorkBookCollectionItem* TWorkBookCollection::FindOrAdd(int Position)
{
    if (TWorkBookCollectionItem* Found = FindByPosition(Position))
        return Found;
    return Add(Position);
}

TWorkBookCollectionItem* TWorkBookCollection::Add(int Position)
{
    std::unique_ptr<TWorkBookCollectionItem> Item = CreateItem();
    Item->FCollection = this;
    Item->FSerial = FNextSerial++;
    Item->FPosition = Position;
    // The serial keeps keys apart when two items have the same position. The pointer stays valid
    // after the move below, which transfers ownership but not the object.
    FIndex.emplace(TKey{Position, Item->FSerial}, Item.get());
    FItems.push_back(std::move(Item));
    return FItems.back().get();
}

int TWorkBookCollection::MinPosition() const
{
    // An empty collection also answers 0, so the result alone does not prove that an item is
    // there.
    return FIndex.empty() ? 0 : FIndex.begin()->first.first;
}

int TWorkBookCollection::MaxPosition() const
{
    return FIndex.empty() ? 0 : FIndex.rbegin()->first.first;
}

void TWorkBookCollection::Remove(TWorkBookCollectionItem* Item)
{
    if (!Item || Item->FCollection != this)
        return;
    const auto Found =
        std::find_if(FItems.begin(), FItems.end(), [Item](const auto& I) { return I.get() == Item; });
    // The key is read from the item, so the index entry goes before the erase from FItems destroys
    // it.
    FIndex.erase({Item->FPosition, Item->FSerial});
    FItems.erase(Found);
}

void TWorkBookCollection::ShiftPositions(int From, int To, int Delta)
{
    // Reindex changes the map, so the items are gathered first; otherwise an item moved up could
    // be met again. From 3 to 5 with Delta -1, items at 3, 4 and 5 end at 2, 3 and 4.
    std::vector<TWorkBookCollectionItem*> Moving;
    for (auto I = FIndex.lower_bound({From, 0}); I != FIndex.end() && I->first.first <= To; ++I)
        Moving.push_back(I->second);
    for (TWorkBookCollectionItem* Item : Moving)
        Reindex(*Item, Item->FPosition + Delta);
}

void TWorkBookCollection::Accept(TWorkBookCustomFilter& Filter)
{
    // A visit may add items (a getter of the special rows does); the next position is looked
    // up anew each time.
    auto I = FIndex.begin();
    while (I != FIndex.end()) {
        const int Position = I->first.first;
        I->second->Accept(Filter);
        I = FIndex.lower_bound({Position, 0});
        // Passes over the whole position just visited, so one item is visited for a position that
        // several share.
        while (I != FIndex.end() && I->first.first == Position)
            ++I;
    }
}

TWorkBookCollection& TWorkBookContainerItem::Items()
{
    // The collection is made at first use. FindItem, RemoveItem and ShiftPositions test FItems
    // instead, so they do not create one.
    if (!FItems) {
        FItems = GetCollectionClass();
        if (!FItems)
            throw Exception(u"Unassigned Container class for: "_s + ClassName());
    }
    return *FItems;
}

void TWorkBookContainerItem::Accept(TWorkBookCustomFilter& Filter)
{
    // The container's own visit comes first, so children it adds are part of the walk that
    // follows.
    TWorkBookCollectionItem::Accept(Filter);
    if (FItems)
        FItems->Accept(Filter);
}

TWorkBookCollectionItem* TWorkBookContainerItem::FindItem(int Position) const
{
    return FItems ? FItems->FindByPosition(Position) : nullptr;
}

void TWorkBookContainerItem::RemoveItem(TWorkBookCollectionItem* Item)
{
    if (FItems)
        FItems->Remove(Item);
}

void TWorkBookContainerItem::ShiftPositions(int From, int To, int Delta)
{
    if (FItems)
        FItems->ShiftPositions(From, To, Delta);
}
