/*
 * Gives callers keys and typed values on top of the process-wide store of each root. An object
 * keeps only its position (root, open path, open and read-only flags) and its last error; the data
 * lives in the store, so objects on the same root see each other's changes before these reach the
 * file. Calls resolve a key to a path, take the store's mutex and work on its tree. QMutex is not
 * recursive, so code that holds it must not call a helper that locks again. Writes stay in memory
 * until Flush, which CloseKey and the destructor also run.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/RegistryStore.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Empty parts vanish: "\A\\B\" gives A and B, while an empty text or a lone backslash gives the
// empty path, which is the root.
QStringList SplitPath(const QString& Key)
{
    return Key.split(u'\\', Qt::SkipEmptyParts);
}

// Key names go unquoted into a section line of the file, where a line break would cut the line in
// two, so characters below 0x20 are refused. Value names are quoted there and escape such
// characters instead.
bool ValidName(const QString& Name)
{
    for (const QChar C : Name)
        if (C.unicode() < 0x20)
            return false;
    return true;
}

// A copy of the open key's value, taken under the store's lock.
std::optional<TRegistryData> FetchValue(TRegistryRoot Root, const QStringList& Path, const QString& Name)
{
    TRegistryStore& Store = TRegistryStore::Instance(Root);
    QMutexLocker Guard(&Store.Mutex());
    const TRegistryNode* Node = Store.Root().Find(Path);
    const TRegistryData* Data = Node != nullptr ? Node->FindValue(Name) : nullptr;
    if (Data == nullptr)
        return std::nullopt;
    // Data points into the tree, which a later write or reload can change once the mutex is free,
    // so the value itself is handed out.
    return *Data;
}

template <typename T>
std::optional<T> ReadAs(TRegistryRoot Root, bool HasKey, const QStringList& Path, const QString& Name,
                        QString& Error)
{
    // Without an open key Path is empty and would reach the root's own values, so the store is not
    // asked at all.
    const auto Data = HasKey ? FetchValue(Root, Path, Name) : std::nullopt;
    if (!Data) {
        Error = u"The value %1 does not exist"_s.arg(Name);
        return std::nullopt;
    }
    if (const T* Value = std::get_if<T>(&*Data))
        return *Value;
    Error = u"Invalid data type for '%1'"_s.arg(Name);
    return std::nullopt;
}

// Touches only the tree in memory and the journal, so trouble with the file shows up later, in
// Flush. A key deleted since it was opened is created again by the write.
bool StoreValue(TRegistryRoot Root, const QStringList& Path, const QString& Name, const TRegistryData& Data)
{
    TRegistryStore& Store = TRegistryStore::Instance(Root);
    QMutexLocker Guard(&Store.Mutex());
    Store.SetValue(Path, Name, Data);
    return true;
}

} // namespace

TRegistry::TRegistry(TRegistryRoot Root)
    : FRoot(Root)
{
}

// An error here is lost together with the object; call Flush or CloseKey first where the result
// matters.
TRegistry::~TRegistry()
{
    Flush();
}

QString TRegistry::StoreFileName(TRegistryRoot Root)
{
    return TRegistryStore::FileName(Root);
}

// With A\B open, "C" gives A\B\C, "\C" gives C, and an empty Key gives A\B itself.
QStringList TRegistry::Resolve(const QString& Key) const
{
    if (!FHasKey || Key.startsWith(u'\\'))
        return SplitPath(Key);
    return FCurrent + SplitPath(Key);
}

// On failure the key that was open before stays open with its mode, since the fields change only
// at the end. Names are checked only when the path has to be created.
bool TRegistry::OpenKey(const QString& Key, bool CanCreate)
{
    const QStringList Path = Resolve(Key);
    TRegistryStore& Store = TRegistryStore::Instance(FRoot);
    QMutexLocker Guard(&Store.Mutex());
    if (Store.Root().Find(Path) == nullptr) {
        if (!CanCreate) {
            SetError(u"The key %1 does not exist"_s.arg(Path.join(u'\\')));
            return false;
        }
        for (const QString& Part : Path)
            if (!ValidName(Part)) {
                SetError(u"Invalid key name %1"_s.arg(Part));
                return false;
            }
        Store.CreateKey(Path);
    }
    FCurrent = Path;
    // Kept apart from FCurrent because the root can be open too, and its path is as empty as that
    // of no key.
    FHasKey = true;
    FReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& Key)
{
    if (!OpenKey(Key, false))
        return false;
    // Must follow OpenKey, which makes the key writable when it succeeds.
    FReadOnly = true;
    return true;
}

bool TRegistry::CloseKey()
{
    FCurrent.clear();
    FHasKey = false;
    FReadOnly = false;
    return Flush();
}

bool TRegistry::KeyExists(const QString& Key) const
{
    TRegistryStore& Store = TRegistryStore::Instance(FRoot);
    QMutexLocker Guard(&Store.Mutex());
    return Store.Root().Find(Resolve(Key)) != nullptr;
}

bool TRegistry::CreateKey(const QString& Key)
{
    const QStringList Path = Resolve(Key);
    if (Path.isEmpty() || !std::all_of(Path.begin(), Path.end(), ValidName))
        return false;
    TRegistryStore& Store = TRegistryStore::Instance(FRoot);
    QMutexLocker Guard(&Store.Mutex());
    Store.CreateKey(Path);
    return true;
}

// An empty Key means the open key. FCurrent then names a path that is gone, and the lists come
// back empty until something creates it again.
bool TRegistry::DeleteKey(const QString& Key)
{
    TRegistryStore& Store = TRegistryStore::Instance(FRoot);
    QMutexLocker Guard(&Store.Mutex());
    if (!Store.DeleteKey(Resolve(Key))) {
        SetError(u"The key %1 does not exist"_s.arg(Key));
        return false;
    }
    return true;
}

// Names come sorted by their lower-case form but spelled as created. With no key open FCurrent is
// empty, so the root's keys are listed.
QStringList TRegistry::GetKeyNames() const
{
    QStringList Names;
    TRegistryStore& Store = TRegistryStore::Instance(FRoot);
    QMutexLocker Guard(&Store.Mutex());
    if (const TRegistryNode* Node = Store.Root().Find(FCurrent))
        for (const auto& Entry : Node->SubKeys)
            Names.append(Entry.second->Name);
    return Names;
}

QStringList TRegistry::GetValueNames() const
{
    QStringList Names;
    TRegistryStore& Store = TRegistryStore::Instance(FRoot);
    QMutexLocker Guard(&Store.Mutex());
    if (const TRegistryNode* Node = Store.Root().Find(FCurrent))
        for (const auto& Entry : Node->Values)
            Names.append(Entry.first);
    return Names;
}

bool TRegistry::HasSubKeys() const
{
    TRegistryStore& Store = TRegistryStore::Instance(FRoot);
    QMutexLocker Guard(&Store.Mutex());
    const TRegistryNode* Node = Store.Root().Find(FCurrent);
    return Node != nullptr && !Node->SubKeys.empty();
}

bool TRegistry::ValueExists(const QString& Name) const
{
    return FHasKey && FetchValue(FRoot, FCurrent, Name).has_value();
}

bool TRegistry::DeleteValue(const QString& Name)
{
    if (!CanWrite(Name))
        return false;
    TRegistryStore& Store = TRegistryStore::Instance(FRoot);
    QMutexLocker Guard(&Store.Mutex());
    return Store.DeleteValue(FCurrent, Name);
}

TRegDataType TRegistry::GetDataType(const QString& Name) const
{
    const auto Data = FHasKey ? FetchValue(FRoot, FCurrent, Name) : std::nullopt;
    if (!Data)
        return TRegDataType::Unknown;
    if (std::holds_alternative<QString>(*Data))
        return TRegDataType::String;
    return std::holds_alternative<qint32>(*Data) ? TRegDataType::Integer : TRegDataType::Binary;
}

int TRegistry::GetDataSize(const QString& Name) const
{
    const auto Data = FHasKey ? FetchValue(FRoot, FCurrent, Name) : std::nullopt;
    if (!Data)
        return -1;
    // "abc" gives (3 + 1) * 2 = 8, an empty text 2.
    if (const auto* Text = std::get_if<QString>(&*Data))
        return int(Text->size() + 1) * 2;
    if (std::holds_alternative<qint32>(*Data))
        return 4;
    return int(std::get<QByteArray>(*Data).size());
}

std::optional<QString> TRegistry::ReadString(const QString& Name) const
{
    return ReadAs<QString>(FRoot, FHasKey, FCurrent, Name, FLastError);
}

std::optional<qint32> TRegistry::ReadInteger(const QString& Name) const
{
    return ReadAs<qint32>(FRoot, FHasKey, FCurrent, Name, FLastError);
}

std::optional<bool> TRegistry::ReadBool(const QString& Name) const
{
    const auto Value = ReadInteger(Name);
    return Value ? std::optional<bool>(*Value != 0) : std::nullopt;
}

std::optional<QByteArray> TRegistry::ReadBinaryData(const QString& Name) const
{
    return ReadAs<QByteArray>(FRoot, FHasKey, FCurrent, Name, FLastError);
}

std::optional<double> TRegistry::ReadFloat(const QString& Name) const
{
    const auto Bytes = ReadBinaryData(Name);
    if (!Bytes)
        return std::nullopt;
    // Doubles have no data type of their own and are stored as bytes, so the length decides
    // whether the block can be one.
    if (Bytes->size() != sizeof(double)) {
        SetError(u"Invalid data type for '%1'"_s.arg(Name));
        return std::nullopt;
    }
    double Value = 0;
    // Copied because the buffer need not be aligned for a double. The bytes are in the machine's
    // own order, just as WriteFloat stores them.
    std::memcpy(&Value, Bytes->constData(), sizeof Value);
    return Value;
}

bool TRegistry::CanWrite(const QString& Name)
{
    if (!FHasKey || FReadOnly) {
        SetError(u"No key is open for writing %1"_s.arg(Name));
        return false;
    }
    return true;
}

bool TRegistry::WriteString(const QString& Name, const QString& Value)
{
    return CanWrite(Name) && StoreValue(FRoot, FCurrent, Name, Value);
}

bool TRegistry::WriteInteger(const QString& Name, qint32 Value)
{
    return CanWrite(Name) && StoreValue(FRoot, FCurrent, Name, Value);
}

bool TRegistry::WriteBool(const QString& Name, bool Value)
{
    return WriteInteger(Name, Value ? 1 : 0);
}

bool TRegistry::WriteBinaryData(const QString& Name, const QByteArray& Value)
{
    return CanWrite(Name) && StoreValue(FRoot, FCurrent, Name, Value);
}

bool TRegistry::WriteFloat(const QString& Name, double Value)
{
    QByteArray Bytes(sizeof Value, '\0');
    std::memcpy(Bytes.data(), &Value, sizeof Value);
    return WriteBinaryData(Name, Bytes);
}

bool TRegistry::Flush()
{
    TRegistryStore& Store = TRegistryStore::Instance(FRoot);
    QMutexLocker Guard(&Store.Mutex());
    QString Error;
    if (Store.Flush(Error))
        return true;
    SetError(Error);
    return false;
}
