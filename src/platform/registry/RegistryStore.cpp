/*
 * Holds each root as a tree in memory and reconciles it with a file that other processes may write
 * too. A change goes into the journal and, through Apply, into the tree; a reload reads the file
 * and replays the journal on top, so unsaved changes survive it. Flush does the same under a lock
 * file before it writes the result. Nothing here takes the mutex: the caller holds Mutex() during
 * the call and for as long as it uses a node.
 */
#include "platform/registry/RegistryStore.h"

#include "platform/rtl/FileLock.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// The empty path gives the node itself. The map is keyed by lower-case names, so lookups, inserts
// and erases must all convert with toLower.
TRegistryNode* TRegistryNode::Find(const QStringList& Path)
{
    TRegistryNode* Node = this;
    for (const QString& Part : Path) {
        const auto It = Node->SubKeys.find(Part.toLower());
        if (It == Node->SubKeys.end())
            return nullptr;
        Node = It->second.get();
    }
    return Node;
}

// An existing key keeps its first spelling: after Abc, a path with ABC reaches the same node,
// still named Abc.
TRegistryNode* TRegistryNode::FindOrCreate(const QStringList& Path)
{
    TRegistryNode* Node = this;
    for (const QString& Part : Path) {
        auto& Slot = Node->SubKeys[Part.toLower()];
        if (!Slot) {
            Slot = std::make_unique<TRegistryNode>();
            Slot->Name = Part;
        }
        Node = Slot.get();
    }
    return Node;
}

const TRegistryData* TRegistryNode::FindValue(const QString& ValueName) const
{
    for (const auto& [Name, Data] : Values)
        if (Name.compare(ValueName, Qt::CaseInsensitive) == 0)
            return &Data;
    return nullptr;
}

void TRegistryNode::SetValue(const QString& ValueName, const TRegistryData& Data)
{
    for (auto& Entry : Values)
        if (Entry.first.compare(ValueName, Qt::CaseInsensitive) == 0) {
            Entry.second = Data;
            return;
        }
    Values.emplace_back(ValueName, Data);
}

bool TRegistryNode::RemoveValue(const QString& ValueName)
{
    return std::erase_if(Values, [&](const auto& Entry) {
               return Entry.first.compare(ValueName, Qt::CaseInsensitive) == 0;
           }) > 0;
}

bool TRegistryNode::RemoveSubKey(const QStringList& Path)
{
    // The root has no parent to be removed from.
    if (Path.isEmpty())
        return false;
    TRegistryNode* Parent = Find(Path.first(Path.size() - 1));
    return Parent != nullptr && Parent->SubKeys.erase(Path.last().toLower()) > 0;
}

// Both stores are built on the first call, which C++ makes thread-safe for local statics; the file
// is not read until Root() is called.
TRegistryStore& TRegistryStore::Instance(TRegistryRoot Root)
{
    static TRegistryStore CurrentUser(TRegistryRoot::CurrentUser);
    static TRegistryStore LocalMachine(TRegistryRoot::LocalMachine);
    return Root == TRegistryRoot::LocalMachine ? LocalMachine : CurrentUser;
}

QString TRegistryStore::FileName(TRegistryRoot Root)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Tolvance/"_s +
           (Root == TRegistryRoot::LocalMachine ? u"registry-machine.ini"_s : u"registry-user.ini"_s);
}

TRegistryStore::TRegistryStore(TRegistryRoot Root)
    : FFileName(FileName(Root))
{
}

// A missing file gives the default stamp, so two misses in a row compare equal and cause no
// reload. The inode counts because Flush puts a new file in place of the old one, which size and
// time alone might not show.
TRegistryStore::TFileStamp TRegistryStore::ReadStamp() const
{
    struct stat Info
    {
    };
    if (::stat(QFile::encodeName(FFileName).constData(), &Info) != 0)
        return {};
    return {true, quint64(Info.st_ino), qint64(Info.st_size),
            qint64(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec};
}

std::unique_ptr<TRegistryNode> TRegistryStore::LoadFile() const
{
    QFile File(FFileName);
    if (!File.open(QIODevice::ReadOnly))
        return std::make_unique<TRegistryNode>();
    return ParseRegistry(File.readAll());
}

// Serves fresh changes and replays alike, so applying a change twice must give the same result,
// and a delete must accept that its target is already gone, perhaps through another process.
void TRegistryStore::Apply(TRegistryNode& Tree, const TChange& Change)
{
    switch (Change.Kind) {
    case TChange::SetValue:
        Tree.FindOrCreate(Change.Path)->SetValue(Change.ValueName, Change.Data);
        break;
    case TChange::DeleteValue:
        if (TRegistryNode* Node = Tree.Find(Change.Path))
            Node->RemoveValue(Change.ValueName);
        break;
    case TChange::CreateKey:
        Tree.FindOrCreate(Change.Path);
        break;
    case TChange::DeleteKey:
        Tree.RemoveSubKey(Change.Path);
        break;
    }
}

void TRegistryStore::ReloadIfChanged()
{
    // Taken before the file is read: if a write falls in between, the older stamp stays here and
    // the next call loads again instead of missing it.
    const TFileStamp Stamp = ReadStamp();
    if (FLoaded && Stamp == FStamp)
        return;
    // Node and value pointers taken earlier die here. The replay must keep the journal's order, as
    // deleting a key and then setting a value in it differs from the reverse.
    FTree = LoadFile();
    for (const TChange& Change : FJournal)
        Apply(*FTree, Change);
    FStamp = Stamp;
    FLoaded = true;
}

TRegistryNode& TRegistryStore::Root()
{
    ReloadIfChanged();
    return *FTree;
}

void TRegistryStore::SetValue(const QStringList& Path, const QString& ValueName, const TRegistryData& Data)
{
    FJournal.push_back({TChange::SetValue, Path, ValueName, Data});
    // Root() may reload and replay the journal with the new entry already in it; applying it again
    // just sets the same value.
    Apply(Root(), FJournal.back());
}

bool TRegistryStore::DeleteValue(const QStringList& Path, const QString& ValueName)
{
    TRegistryNode* Node = Root().Find(Path);
    // With nothing to delete no entry is made, so Flush is not given a reason to write.
    if (Node == nullptr || Node->FindValue(ValueName) == nullptr)
        return false;
    FJournal.push_back({TChange::DeleteValue, Path, ValueName, {}});
    Apply(*FTree, FJournal.back());
    return true;
}

void TRegistryStore::CreateKey(const QStringList& Path)
{
    if (Root().Find(Path) != nullptr)
        return;
    FJournal.push_back({TChange::CreateKey, Path, {}, {}});
    Apply(*FTree, FJournal.back());
}

bool TRegistryStore::DeleteKey(const QStringList& Path)
{
    if (Path.isEmpty() || Root().Find(Path) == nullptr)
        return false;
    FJournal.push_back({TChange::DeleteKey, Path, {}, {}});
    Apply(*FTree, FJournal.back());
    return true;
}

bool TRegistryStore::Flush(QString& Error)
{
    if (FJournal.empty())
        return true;
    const QString Folder = QFileInfo(FFileName).absolutePath();
    if (!QDir().mkpath(Folder)) {
        Error = u"Cannot create the folder %1"_s.arg(Folder);
        return false;
    }
    QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The lock sits on a separate file because commit replaces the registry file, and a lock on
    // that would stay with the old one.
    TFileLock Lock(FFileName + u".lock"_s);
    if (!Lock.Lock(5000, Error))
        return false;
    // Replaying on the file as it is now keeps what other processes wrote since we read it.
    FLoaded = false;
    ReloadIfChanged();
    QSaveFile File(FFileName);
    // QSaveFile writes to a temporary file and renames it on commit, so a failure leaves the old
    // content in place. Permissions are narrowed before any data goes in.
    if (!File.open(QIODevice::WriteOnly) ||
        !File.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        File.write(SerializeRegistry(*FTree)) < 0 || !File.commit()) {
        Error = u"Cannot write the registry file %1: %2"_s.arg(FFileName, File.errorString());
        return false;
    }
    // Cleared only after the commit, so a failed attempt keeps its changes. The new stamp spares
    // the next Root() a reload of our own write.
    FJournal.clear();
    FStamp = ReadStamp();
    return true;
}
