#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

enum class TRegistryRoot { CurrentUser, LocalMachine };
enum class TRegDataType { Unknown, String, Integer, Binary };

// Keys with sub keys and typed values under the current user or the machine, addressed
// with backslash paths as on Windows ("Software\Tolvance\Quorva 1.6\Preferences"). Each root
// is one file in the user's config folder that only the user may read. Failures answer
// through results (false, no value) and LastError, never through exceptions.
//
// A path that begins with "\" or is given while no key is open counts from the root; any
// other path counts from the open key. Names compare without regard to case.
class TRegistry
{
public:
    explicit TRegistry(TRegistryRoot Root = TRegistryRoot::CurrentUser);
    // Writes what is still pending (see Flush).
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    TRegistryRoot RootKey() const { return FRoot; }
    // The file that holds Root.
    static QString StoreFileName(TRegistryRoot Root);

    bool OpenKey(const QString& Key, bool CanCreate);
    bool OpenKeyReadOnly(const QString& Key);
    // Closes the open key and writes pending changes; false when writing failed.
    bool CloseKey();
    bool HasCurrentKey() const { return FHasKey; }
    // The open key's path from the root, without leading backslash.
    QString CurrentPath() const { return FCurrent.join(QLatin1Char('\\')); }

    bool KeyExists(const QString& Key) const;
    bool CreateKey(const QString& Key);
    // Deletes Key with all its sub keys; false when it does not exist.
    bool DeleteKey(const QString& Key);

    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;
    bool HasSubKeys() const;

    bool ValueExists(const QString& Name) const;
    bool DeleteValue(const QString& Name);
    TRegDataType GetDataType(const QString& Name) const;
    // Bytes of the value (text as UTF-16 with its terminating zero, integers 4); -1 when missing.
    int GetDataSize(const QString& Name) const;

    // No value when Name is missing or holds another type (LastError says which).
    std::optional<QString> ReadString(const QString& Name) const;
    std::optional<qint32> ReadInteger(const QString& Name) const;
    std::optional<bool> ReadBool(const QString& Name) const;
    std::optional<QByteArray> ReadBinaryData(const QString& Name) const;
    // An 8-byte block holding the IEEE double.
    std::optional<double> ReadFloat(const QString& Name) const;

    bool WriteString(const QString& Name, const QString& Value);
    bool WriteInteger(const QString& Name, qint32 Value);
    bool WriteBool(const QString& Name, bool Value);
    bool WriteBinaryData(const QString& Name, const QByteArray& Value);
    bool WriteFloat(const QString& Name, double Value);

    // Writes every pending change of this root to its file; false with LastError set when
    // that fails (the changes stay pending for the next attempt).
    bool Flush();
    QString LastError() const { return FLastError; }

private:
    QStringList Resolve(const QString& Key) const;
    bool CanWrite(const QString& Name);
    void SetError(const QString& Text) const { FLastError = Text; }

    TRegistryRoot FRoot;
    QStringList FCurrent;
    bool FHasKey = false;
    bool FReadOnly = false;
    mutable QString FLastError;
};
