#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QString>

#include <functional>

// Why a backup failed, so that a caller can word its own message; FileName is the file at fault.
class EInstantBackupError : public EInstantError
{
public:
    enum TFailure { SourceMissing, SourceNotDatabase, TargetNotWritable, Engine };

    EInstantBackupError(TFailure Failure, const QString& FileName, const QString& Reason);

    TFailure Failure() const { return FFailure; }
    const QString& FileName() const { return FFileName; }
    const QString& Reason() const { return FReason; }

private:
    TFailure FFailure;
    QString FFileName;
    QString FReason;
};

// Copies the SQLite database Source into Target page for page: a consistent snapshot even while
// another connection has Source open, with no collation needed. A source with a rollback journal
// is read whole under its shared lock, which keeps writers from changing its file meanwhile; one
// in WAL mode goes through SQLite's online backup, which takes the newest pages from its log.
// The copy is written into a new file beside Target, in rollback-journal mode, synced once
// complete, and only then renamed over Target, so that a failure at any point leaves an existing
// Target as it was and no file behind. Progress is called after each step with the pages copied
// and the pages in all; an exception it raises stops the copy the same way and passes on. Raises
// EInstantBackupError otherwise. Without Flush the copy is not synced to the disk before the
// rename (for measuring the copy apart from the disk's fixed cost; never for a user's file).
using TSQLiteBackupProgress = std::function<void(int Done, int Total)>;
enum class TSQLiteBackupFlush { Full, None };
void BackupSQLiteDatabase(const QString& Source, const QString& Target,
                          const TSQLiteBackupProgress& Progress = {},
                          TSQLiteBackupFlush Flush = TSQLiteBackupFlush::Full);
