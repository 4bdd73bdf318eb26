#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class QFileDevice;

// A file written whole or not at all: the bytes go to a temporary file in the target's folder,
// which replaces the target only at Commit (a new file gets the permissions the umask leaves,
// an existing one keeps its own). Freed without Commit, the temporary file goes and the target
// stays as it was. Every failure raises EFileWriteError naming the target and the system's
// reason, also when the device was written by others (a painter, a serializer): the first
// failed write is remembered with its errno and reported at Commit.
class TWholeFile
{
public:
    explicit TWholeFile(QString FileName);
    ~TWholeFile();
    TWholeFile(const TWholeFile&) = delete;
    TWholeFile& operator=(const TWholeFile&) = delete;

    const QString& FileName() const { return FFileName; }
    QFileDevice& Device();
    void Write(QByteArrayView Bytes);
    // Raises when any write failed; the target then stays as it was.
    void Commit();
    // Raises EFileWriteError for the target: the reason from Error (errno), else Fallback.
    [[noreturn]] void Fail(int Error, const QString& Fallback = QString()) const;

private:
    class TDevice;
    QString DeviceText() const;

    QString FFileName;
    std::unique_ptr<TDevice> FDevice;
};
