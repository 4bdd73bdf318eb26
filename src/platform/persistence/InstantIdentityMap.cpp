/*
 * Maps each row key to the one object holding it and, the other way round, each object to an entry
 * naming its row. A write goes through Claim, which reserves the row in FObjects, then Settle,
 * which records it in the entry, or Release when writing failed. Between Claim and Settle the two
 * hashes can disagree, so a key is erased only while it still leads to the object in question.
 * Touch notes where a row was before the transaction changed it, and TakeTouched hands those notes
 * out.
 */
#include "platform/persistence/InstantIdentityMap.h"

#include "platform/persistence/InstantObject.h"

#include <algorithm>

// The hash is over the case-folded Id, as the comparison folds it, without making the folded
// text: a multiplicative hash of the folded characters, mixed once at the end.
TInstantIdentityMap::TRow TInstantIdentityMap::TRow::Of(const TInstantClassMetadata* Table,
                                                        const QString& Id)
{
    quint64 Hash = quint64(quintptr(Table));
    const QChar* Text = Id.constData();
    for (qsizetype I = 0, Size = Id.size(); I < Size; ++I) {
        char32_t Code = Text[I].unicode();
        if (Code < 0x80) {
            // 'A' (65) becomes 'a' (97), so "AB1" and "ab1" feed the same codes and get equal
            // hashes, which operator== needs to find them equal.
            Code += Code >= 'A' && Code <= 'Z' ? 'a' - 'A' : 0;
        } else {
            if (QChar::isHighSurrogate(Code) && I + 1 < Size && Text[I + 1].isLowSurrogate())
                Code = QChar::surrogateToUcs4(char16_t(Code), Text[++I].unicode());
            Code = QChar::toCaseFolded(Code);
        }
        Hash = (Hash ^ Code) * 0x100000001B3ull;
    }
    // Multiplying carries differences upward only; the shifts bring the high bits back down into
    // the low ones.
    Hash ^= Hash >> 33;
    Hash *= 0xFF51AFD7ED558CCDull;
    Hash ^= Hash >> 33;
    return {Table, Id, size_t(Hash)};
}

QString TInstantIdentityMap::RowId(TInstantObject* Object) const
{
    const auto It = FEntries.find(Object);
    return It == FEntries.end() ? Object->Id() : It->RowId(Object->Id());
}

void TInstantIdentityMap::Remember(TInstantObject* Object, TEntry& Entry, const TRow& Row)
{
    if (Entry.InMap && Entry.Row == Row) {
        // The rows may still differ in case: going from "ab1" to "AB1" changes the spelling kept
        // here, while the key in FObjects keeps the old one and still matches.
        Entry.Row.Id = Row.Id;
        return;
    }
    Forget(Object, Entry);
    // Unlike Add and Claim, this takes the row from any other holder. That object's entry still
    // names the row, which is why Forget compares the pointer before erasing.
    FObjects.insert(Row, Object);
    Entry.InMap = true;
    Entry.Row = Row;
}

TInstantObject* TInstantIdentityMap::Add(TInstantObject* Object, const TRow& Row)
{
    // A free row gets a null holder here, so one look-up both tests and fills it.
    TInstantObject*& Holder = FObjects[Row];
    if (Holder)
        return Holder;
    Holder = Object;
    TEntry& Entry = FEntries[Object];
    Entry.InMap = true;
    Entry.Row = Row;
    return Object;
}

bool TInstantIdentityMap::Claim(TInstantObject* Object, const TRow& Row)
{
    // The entry is left alone, so an object moving to another row stays findable under its old one
    // until Settle.
    TInstantObject*& Holder = FObjects[Row];
    if (Holder && Holder != Object)
        return false;
    Holder = Object;
    return true;
}

void TInstantIdentityMap::Settle(TInstantObject* Object, TEntry& Entry, const TRow& Row)
{
    // Moving from row "A" to "B", Claim has left both keys leading to the object, and Forget
    // erases "A". For an unchanged row it must not run, as it would erase the very key just
    // claimed.
    if (!(Entry.InMap && Entry.Row == Row))
        Forget(Object, Entry);
    Entry.InMap = true;
    Entry.Row = Row;
}

// Looks the entry up again: what failed may have let objects go.
void TInstantIdentityMap::Release(TInstantObject* Object, const TRow& Row)
{
    // A failed update of the object's own row must leave that row in the map; only a newly claimed
    // one is given up.
    const auto Own = FEntries.constFind(Object);
    if (Own != FEntries.cend() && Own->InMap && Own->Row == Row)
        return;
    const auto It = FObjects.find(Row);
    if (It != FObjects.end() && *It == Object)
        FObjects.erase(It);
}

void TInstantIdentityMap::Forget(TInstantObject* Object, TEntry& Entry)
{
    if (!Entry.InMap)
        return;
    const auto It = FObjects.find(Entry.Row);
    if (It != FObjects.end() && *It == Object)
        FObjects.erase(It);
    Entry.InMap = false;
    Entry.Row = {};
}

void TInstantIdentityMap::Remove(TInstantObject* Object)
{
    const auto It = FEntries.find(Object);
    if (It == FEntries.end())
        return;
    Forget(Object, *It);
    FEntries.erase(It);
}

bool TInstantIdentityMap::IsStoring(TInstantObject* Object) const
{
    const auto It = FEntries.constFind(Object);
    return It != FEntries.cend() && It->Storing;
}

void TInstantIdentityMap::EndStoring(TInstantObject* Object)
{
    const auto It = FEntries.find(Object);
    if (It != FEntries.end())
        It->Storing = false;
}

std::vector<TInstantObject*> TInstantIdentityMap::Objects() const
{
    return {FObjects.cbegin(), FObjects.cend()};
}

void TInstantIdentityMap::Clear()
{
    FObjects.clear();
    FEntries.clear();
    FTouched.clear();
}

void TInstantIdentityMap::Reserve(qsizetype Count)
{
    if (qsizetype(FEntries.capacity()) < Count)
        FEntries.reserve(Count);
    if (FObjects.capacity() < Count)
        FObjects.reserve(Count);
}

void TInstantIdentityMap::BeginTransaction()
{
    // A new number makes the TouchedIn marks of earlier transactions stale without visiting the
    // entries.
    if (++FTransaction == 0) // 0 marks an entry no transaction touched
        ++FTransaction;
    FTouched.clear();
}

void TInstantIdentityMap::Touch(TInstantObject* Object, TEntry& Entry, bool Persistent)
{
    // Only the first touch counts, so Touch has to come before the row changes; a later one would
    // otherwise record a state from within the transaction.
    if (Entry.TouchedIn == FTransaction)
        return;
    Entry.TouchedIn = FTransaction;
    FTouched.push_back({Object, nullptr, Persistent, Entry.InMap ? Entry.Row : TRow{}});
}

std::vector<TInstantIdentityMap::TTouched> TInstantIdentityMap::TakeTouched()
{
    std::vector<TTouched> Touched = std::exchange(FTouched, {});
    // Newest first: an object that left since has no entry, and one made later at its address
    // has a record of its own after the old one's.
    std::reverse(Touched.begin(), Touched.end());
    std::erase_if(Touched, [this](TTouched& Record) {
        const auto It = FEntries.find(Record.Object);
        if (It == FEntries.end() || It->TouchedIn != FTransaction)
            return true;
        // With two records for one address, the newer is met first and clears the mark, so the
        // older one fails the test above and is dropped.
        It->TouchedIn = 0;
        Record.Entry = &*It;
        return false;
    });
    return Touched;
}
