#pragma once

#include <QString>

#include <memory>

class QFile;

// Project files are shared between processes through open file description locks: whoever has
// a project open holds a read lock on its file, a writer asks for a write lock without waiting.
// Only this program honours them. A lock lasts as long as the file opened with it.
namespace ProjectFileLock {

// The file opened for reading with writers excluded (the project's lock on its open file).
// ESharingViolation while another holds a write lock.
std::unique_ptr<QFile> OpenShared(const QString& FileName);
// The file opened for reading, writers excluded, once no other holds it: ESharingViolation
// while another holds it, EAccessDenied when it may not be written.
std::unique_ptr<QFile> OpenForLoad(const QString& FileName);
// The file opened for reading without a lock.
std::unique_ptr<QFile> OpenUnlocked(const QString& FileName);
// The existing file held for replacing it: a write lock that excludes every other holder.
// ESharingViolation while another holds it, EAccessDenied when it may not be written.
std::unique_ptr<QFile> OpenForReplace(const QString& FileName);

} // namespace ProjectFileLock
