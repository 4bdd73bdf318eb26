#pragma once

#include <QHash>
#include <QString>

#include <vector>

class TInstantClassMetadata;
class TInstantObject;

// What a storage keeps of its objects, in one entry per object: the identity map (one object
// per row key), where each object's row is, which object is being stored, and where the row of
// each object the open transaction touched was before it, for a rollback. A reference to an
// entry holds until the next entry is made or one is removed (an object leaving).
class TInstantIdentityMap
{
public:
    // A row: the stored class whose table holds it, and its Id, which the object's Id may have
    // left since. The key of the map: Ids are equal when they differ in case alone. It keeps its
    // hash, so that the map tells most keys apart without reading their texts.
    struct TRow
    {
        const TInstantClassMetadata* Table = nullptr;
        QString Id;
        size_t Hash = 0;

        static TRow Of(const TInstantClassMetadata* Table, const QString& Id);
        friend bool operator==(const TRow& A, const TRow& B)
        {
            return A.Hash == B.Hash && A.Table == B.Table &&
                   (A.Id == B.Id || A.Id.compare(B.Id, Qt::CaseInsensitive) == 0);
        }
        friend size_t qHash(const TRow& Row, size_t Seed) { return Row.Hash ^ Seed; }
    };
    struct TEntry
    {
        TRow Row;
        quint32 TouchedIn = 0;
        bool InMap = false;
        bool Storing = false;

        // The Id of the object's row; Id when it has none.
        const QString& RowId(const QString& Id) const { return InMap ? Row.Id : Id; }
    };

    TInstantObject* Find(const TRow& Row) const { return FObjects.value(Row); }
    // The object's entry, made on first use.
    TEntry& Entry(TInstantObject* Object) { return FEntries[Object]; }
    // The Id of the object's row; its own Id when it has none.
    QString RowId(TInstantObject* Object) const;
    void Remember(TInstantObject* Object, TEntry& Entry, const TRow& Row);
    // Makes Object, which no row holds, the object of Row in one look-up, unless another object
    // holds Row already: that object is answered and Object is left out.
    TInstantObject* Add(TInstantObject* Object, const TRow& Row);
    // Holds Row for Object while its row is written: false when another object has it. Settle
    // makes it the object's row once written, Release gives it up when writing failed.
    bool Claim(TInstantObject* Object, const TRow& Row);
    void Settle(TInstantObject* Object, TEntry& Entry, const TRow& Row);
    void Release(TInstantObject* Object, const TRow& Row);
    void Forget(TInstantObject* Object, TEntry& Entry);
    // An object that leaves the storage leaves every list.
    void Remove(TInstantObject* Object);
    bool IsStoring(TInstantObject* Object) const;
    void EndStoring(TInstantObject* Object);
    // The objects in the map.
    std::vector<TInstantObject*> Objects() const;
    void Clear();

    // Room for Count objects, so that a large transaction does not grow the lists step by step.
    void Reserve(qsizetype Count);

    // Transactions: the rows of touched objects as they were when it began.
    void BeginTransaction();
    void Touch(TInstantObject* Object, TEntry& Entry, bool Persistent);
    void CommitTransaction() { FTouched.clear(); }
    struct TTouched
    {
        TInstantObject* Object = nullptr;
        TEntry* Entry = nullptr;
        bool PersistentBefore = false;
        TRow RowBefore;
    };
    // Each object touched in the transaction once, with its entry; the transaction forgets them.
    std::vector<TTouched> TakeTouched();

private:
    QHash<TRow, TInstantObject*> FObjects;
    QHash<TInstantObject*, TEntry> FEntries;
    std::vector<TTouched> FTouched;
    quint32 FTransaction = 0;
};
