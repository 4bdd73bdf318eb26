/*
 * Resolves a reference to its object and remembers when a lookup found nothing, so that repeated
 * reads of a dangling reference do not search again. Value() tries the resolved object, then the
 * remembered miss, then the inherited load, and finally turns a loaded object with a key into the
 * one the key names. A miss is a snapshot of what the lookup depended on, including counters that
 * stores and source changes raise; once any part differs, the next Value() searches again.
 * Counters are shared between threads, the atomic one directly and the store counts under a mutex.
 */
#include "Common/AbacusReference.h"

#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantObject.h"

#include <QHash>

#include <atomic>
#include <mutex>
#include <optional>

namespace {
std::atomic<quint64> GLookupSources{0};

// Stores per connector and class, for every thread (a reader thread may remember misses).
struct TStoreCounts
{
    std::mutex Mutex;
    QHash<QPair<const TInstantConnector*, QString>, quint64> Counts;
};

TStoreCounts& StoreCounts()
{
    static TStoreCounts Instance;
    return Instance;
}

quint64 StoresOf(const TInstantConnector* Connector, const QString& ClassName)
{
    TStoreCounts& Stores = StoreCounts();
    const std::lock_guard Lock(Stores.Mutex);
    // A connector and class with no store so far count as 0, and reading them adds no entry.
    return Stores.Counts.value({Connector, ClassName});
}
} // namespace

// What a lookup that found nothing depended on.
struct TAbacusReference::TMiss
{
    QString ClassName;
    QString Id;
    const TInstantConnector* Connector = nullptr;
    quint64 Connections = 0;
    quint64 Sources = 0;
    quint64 Stores = 0;

    // The comparison covers each field, so one added to the struct also takes part in deciding
    // whether a miss still stands.
    bool operator==(const TMiss&) const = default;
};

// Allocated only while there is a miss or a failed key to record, so a reference without trouble
// carries just a null pointer.
struct TAbacusReference::TTrouble
{
    std::optional<TMiss> Miss;
    bool NotFound = false;
};

TAbacusReference::TAbacusReference(TInstantObject* Owner, const char* Name, const char* ObjectClassName)
    : TInstantReference(Owner, Name, ObjectClassName)
{
}

TAbacusReference::~TAbacusReference() = default;

TInstantObject* TAbacusReference::Value()
{
    if (FResolved)
        return FResolved.get();
    if (!HasValue() && HasReference() && RemembersMiss())
        return nullptr;
    TInstantObject* Loaded = TInstantReference::Value();
    if (!Loaded) {
        // An empty reference names nothing to look for, so its null result is not recorded as a
        // miss.
        if (HasReference())
            RememberMiss();
        return nullptr;
    }
    ForgetMiss();
    const QString Key = GetKey();
    if (Key.isEmpty())
        return Loaded;
    FResolved = ResolveObject(Loaded, Key);
    // The object loaded but its key led nowhere. This marks the reference as broken without
    // recording a miss, so the next Value() resolves again.
    SetNotFound(!FResolved);
    return FResolved.get();
}

void TAbacusReference::SetValue(TInstantObject* Object)
{
    if (Object == Value())
        return;
    NoteChange();
    Reset();
    TInstantObject* Stored = nullptr;
    QString Key;
    // On success the reference stores another object plus a key that leads to Object. FResolved
    // takes Object directly, so the next Value() returns it without resolving the key.
    if (TranslateValue(Object, Stored, Key)) {
        FResolved = Object;
        SetKey(Key);
        TInstantReference::SetValue(Stored);
    } else {
        TInstantReference::SetValue(Object);
    }
}

bool TAbacusReference::IsBroken()
{
    // The flag is tested first because it needs no lookup, while Value() may load the target. A
    // reference that names nothing is not broken.
    return NotFound() || (HasReference() && !Value());
}

void TAbacusReference::Reset()
{
    NoteChange();
    FTrouble.reset();
    Unload();
    FResolved.reset();
}

void TAbacusReference::RepairIfBroken()
{
    if (IsBroken())
        Reset();
}

// The inherited assignment copies class name and id as they stand, so a broken source leaves
// the copy pointed at what it named.
void TAbacusReference::Assign(const TInstantReference& Source)
{
    NoteChange();
    // Both the recorded trouble and the resolved object belong to the former target and must not
    // outlive it.
    FTrouble.reset();
    FResolved.reset();
    TInstantReference::Assign(Source);
}

void TAbacusReference::ReferenceObject(const QString& ClassName, const QString& Id)
{
    NoteChange();
    TInstantReference::ReferenceObject(ClassName, Id);
}

// Raising the one global counter makes the remembered misses of all references out of date at
// once, whatever their class or connector.
void TAbacusReference::LookupSourcesChanged()
{
    NoteChange();
    ++GLookupSources;
}

void TAbacusReference::ObjectStored(const TInstantObject* Object)
{
    NoteChange();
    const TInstantConnector* Connector = Object->Connector();
    TStoreCounts& Stores = StoreCounts();
    const std::lock_guard Lock(Stores.Mutex);
    // Base classes are counted too, since a reference may name one of them: storing a TAbacusNote
    // raises the counts of TAbacusNote and TAbacusObject. With a miss taken at count 4, the store
    // makes it 5 and the miss no longer matches.
    for (const QMetaObject* Class = Object->metaObject();
         Class && Class != &TInstantObject::staticMetaObject; Class = Class->superClass())
        ++Stores.Counts[{Connector, QString::fromLatin1(Class->className())}];
}

TAbacusReference::TMiss TAbacusReference::CurrentLookup() const
{
    const TInstantConnector* Connector = Owner()->Connector();
    const QString ClassName = ObjectClassName();
    return {ClassName,
            ObjectId(),
            Connector,
            Connector ? Connector->ConnectionGeneration() : 0,
            GLookupSources.load(),
            StoresOf(Connector, ClassName)};
}

// The miss stands while the reference names the same target and nothing it depended on moved.
bool TAbacusReference::RemembersMiss() const
{
    return FTrouble && FTrouble->Miss && *FTrouble->Miss == CurrentLookup();
}

void TAbacusReference::RememberMiss()
{
    Trouble().Miss = CurrentLookup();
}

void TAbacusReference::ForgetMiss()
{
    if (!FTrouble)
        return;
    // Only the miss goes; a NotFound mark stays and keeps the record alive.
    FTrouble->Miss.reset();
    DropTroubleWhenEmpty();
}

bool TAbacusReference::NotFound() const
{
    return FTrouble && FTrouble->NotFound;
}

void TAbacusReference::SetNotFound(bool Value)
{
    if (Value) {
        Trouble().NotFound = true;
    } else if (FTrouble) {
        FTrouble->NotFound = false;
        DropTroubleWhenEmpty();
    }
}

TAbacusReference::TTrouble& TAbacusReference::Trouble()
{
    if (!FTrouble)
        FTrouble = std::make_unique<TTrouble>();
    return *FTrouble;
}

// Expects FTrouble to be set; both callers check that first.
void TAbacusReference::DropTroubleWhenEmpty()
{
    if (!FTrouble->Miss && !FTrouble->NotFound)
        FTrouble.reset();
}
