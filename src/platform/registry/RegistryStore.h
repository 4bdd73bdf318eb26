#pragma once

#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <variant>
#include <vector>

// A registry value as stored: text, 32-bit integer or bytes.
using TRegistryData = std::variant<QString, qint32, QByteArray>;

// One key of the tree: case-preserving names that are compared without regard to case.
struct TRegistryNode
{
    QString Name;
    std::vector<std::pair<QString, TRegistryData>> Values;
    std::map<QString, std::unique_ptr<TRegistryNode>> SubKeys; // by lower-case name

    TRegistryNode* Find(const QStringList& Path);
    TRegistryNode* FindOrCreate(const QStringList& Path);
    const TRegistryData* FindValue(const QString& ValueName) const;
    void SetValue(const QString& ValueName, const TRegistryData& Data);
    bool RemoveValue(const QString& ValueName);
    bool RemoveSubKey(const QStringList& Path);
};

// The text form of a root's file: a section per key ("[Software\Tolvance]"), one line per
// value ("\"Name\"=sz:\"text\"", "=dword:0000002a", "=hex:00ff"). Unreadable lines are skipped.
QByteArray SerializeRegistry(const TRegistryNode& Root);
std::unique_ptr<TRegistryNode> ParseRegistry(const QByteArray& Text);

// The process-wide copy of one root, kept in step with its file. Changes are applied at once
// in memory and noted in a journal; Flush replays the journal on the file's current content
// under a lock file, so that two processes writing different keys do not undo each other.
class TRegistryStore
{
public:
    static TRegistryStore& Instance(TRegistryRoot Root);
    static QString FileName(TRegistryRoot Root);

    QMutex& Mutex() { return FMutex; }
    // The tree, reloaded first when another process changed the file. Call under Mutex().
    TRegistryNode& Root();

    void SetValue(const QStringList& Path, const QString& ValueName, const TRegistryData& Data);
    bool DeleteValue(const QStringList& Path, const QString& ValueName);
    void CreateKey(const QStringList& Path);
    bool DeleteKey(const QStringList& Path);

    // Writes pending changes; false with Error set when the file cannot be written.
    bool Flush(QString& Error);

private:
    explicit TRegistryStore(TRegistryRoot Root);

    struct TChange
    {
        enum TKind { SetValue, DeleteValue, CreateKey, DeleteKey } Kind;
        QStringList Path;
        QString ValueName;
        TRegistryData Data;
    };
    struct TFileStamp
    {
        bool Exists = false;
        quint64 Inode = 0;
        qint64 Size = 0;
        qint64 MTimeNs = 0;
        bool operator==(const TFileStamp&) const = default;
    };

    TFileStamp ReadStamp() const;
    std::unique_ptr<TRegistryNode> LoadFile() const;
    static void Apply(TRegistryNode& Tree, const TChange& Change);
    void ReloadIfChanged();

    QString FFileName;
    QMutex FMutex;
    std::unique_ptr<TRegistryNode> FTree;
    std::vector<TChange> FJournal;
    TFileStamp FStamp;
    bool FLoaded = false;
};
