/*
 * Keeps search results as rows of class name and id, and retrieves a row's object only when Items
 * first asks for it. The object is then stored in the row for later calls, while Loaded just looks
 * at what is there.
 */
#include "ui/catalogue/FoundObjectList.h"

#include "platform/persistence/InstantObject.h"

using namespace Qt::StringLiterals;

void TFoundObjectList::Assign(TInstantConnector* Connector, std::vector<TInstantFoundRow> Rows)
{
    FConnector = Connector;
    FRows = std::move(Rows);
}

const TInstantFoundRow& TFoundObjectList::Row(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EInstantError(u"List index out of bounds (%1)"_s.arg(Index));
    return FRows[std::size_t(Index)];
}

TInstantObject* TFoundObjectList::Items(int Index) const
{
    const TInstantFoundRow& Found = Row(Index);
    // Found refers to this same row, so the return below sees the object stored here. A retrieval
    // that gives null is tried again next time.
    if (!Found.Object && FConnector)
        FRows[std::size_t(Index)].Object = FConnector->RetrieveObject(Found.ClassName, Found.Id);
    return Found.Object.get();
}

TInstantObject* TFoundObjectList::Loaded(int Index) const
{
    return Row(Index).Object.get();
}

void TFoundObjectList::Insert(int Index, TInstantObject* Object)
{
    // Index may equal the count, which appends.
    if (Index < 0 || Index > Count())
        throw EInstantError(u"List index out of bounds (%1)"_s.arg(Index));
    FRows.insert(FRows.begin() + Index,
                 {Object->ClassName(), Object->Id(), TInstantPtr<TInstantObject>(Object)});
}

void TFoundObjectList::Delete(int Index)
{
    // Called only for its bounds check, which raises before erase could get a bad position.
    Row(Index);
    FRows.erase(FRows.begin() + Index);
}

int TFoundObjectList::IndexOf(const TInstantObject* Object) const
{
    if (!Object)
        return -1;
    for (std::size_t Index = 0; Index < FRows.size(); ++Index) {
        const TInstantFoundRow& Found = FRows[Index];
        // A loaded row matches by identity, so another instance with the same id is not found
        // there; an unloaded row matches by id and class name.
        if (Found.Object ? Found.Object.get() == Object
                         : Found.Id == Object->Id() && Found.ClassName == Object->ClassName())
            return int(Index);
    }
    return -1;
}
