#pragma once

#include <QSaveFile>
#include <QString>

// The file an export writes, kept whole: the bytes go to a temporary file in the target's
// folder, which replaces the target only at Commit (a new file gets the permissions the umask
// leaves, an existing one keeps its own). Freed without Commit, the temporary file goes and the
// target stays as it was.
class TWorkBookTarget
{
public:
    // Raises Exception with the system's error when the folder cannot take the file.
    explicit TWorkBookTarget(const QString& FileName);

    QFileDevice& Device() { return FFile; }
    void Write(const QByteArray& Bytes);
    // Raises Exception with the system's error; the target is then unchanged.
    void Commit();

private:
    QSaveFile FFile;
};
