#include "platform/persistence/InstantSQLiteBackup.h"

#include "platform/persistence/InstantSQLiteSafety.h"
#include "platform/rtl/FolderSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Pages per step: 16 MB of the usual 4 KB pages between two progress calls, few enough steps
// that taking the source's read lock for each costs nothing beside the copying.
constexpr int StepPages = 4096;

QString EngineMessage(sqlite3* Database)
{
    return QString::fromUtf8(sqlite3_errmsg(Database));
}

// The two connections and the backup between them, released in every case.
class TBackupRun
{
public:
    ~TBackupRun()
    {
        if (Backup)
            sqlite3_backup_finish(Backup);
        sqlite3_close(Target);
        sqlite3_close(Source);
    }

    sqlite3* Source = nullptr;
    sqlite3* Target = nullptr;
    sqlite3_backup* Backup = nullptr;
};

void Execute(sqlite3* Database, const char* Sql, const QString& FileName)
{
    if (sqlite3_exec(Database, Sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw EInstantBackupError(EInstantBackupError::Engine, FileName, EngineMessage(Database));
}

// The copy is written without syncs and flushed once, whole, before it may replace the target.
void SyncFile(const QString& File, const QString& Target)
{
    const int Descriptor = ::open(QFile::encodeName(File).constData(), O_RDWR | O_CLOEXEC);
    const bool Synced = Descriptor >= 0 && ::fsync(Descriptor) == 0;
    const int Error = errno;
    if (Descriptor >= 0)
        ::close(Descriptor);
    if (!Synced)
        throw EInstantBackupError(EInstantBackupError::TargetNotWritable, Target,
                                  QString::fromLocal8Bit(std::strerror(Error)));
}

void CopyPages(TBackupRun& Run, const QString& Source, const QString& Target,
               const TSQLiteBackupProgress& Progress)
{
    for (;;) {
        const int Result = sqlite3_backup_step(Run.Backup, StepPages);
        if (Result == SQLITE_DONE)
            break;
        if (Result == SQLITE_NOTADB)
            throw EInstantBackupError(EInstantBackupError::SourceNotDatabase, Source,
                                      EngineMessage(Run.Source));
        if (Result != SQLITE_OK)
            throw EInstantBackupError(EInstantBackupError::Engine, Target,
                                      QString::fromUtf8(sqlite3_errstr(Result)));
        if (Progress) {
            const int Total = sqlite3_backup_pagecount(Run.Backup);
            Progress(Total - sqlite3_backup_remaining(Run.Backup), Total);
        }
    }
    const int Total = sqlite3_backup_pagecount(Run.Backup);
    const int Finished = sqlite3_backup_finish(std::exchange(Run.Backup, nullptr));
    if (Finished != SQLITE_OK)
        throw EInstantBackupError(EInstantBackupError::Engine, Target, EngineMessage(Run.Target));
    if (Progress)
        Progress(Total, Total);
}

// A source in WAL mode goes page by page through the engine's online backup, which reads the
// newest version of each page, from the log where it is there.
void CopyWalPages(TBackupRun& Run, const QString& Source, const QString& Target, const QString& CopyName,
                  const TSQLiteBackupProgress& Progress)
{
    // The source is read through a memory map rather than a read call a page; where the map is
    // refused the pages are read as usual.
    sqlite3_exec(Run.Source, "PRAGMA mmap_size=2147483648", nullptr, nullptr, nullptr);
    if (sqlite3_open_v2(QFile::encodeName(CopyName).constData(), &Run.Target, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        throw EInstantBackupError(EInstantBackupError::TargetNotWritable, Target, EngineMessage(Run.Target));
    // The copy is a new file that replaces the target only once complete: written with no
    // journal (which defensive mode forbids), no syncs and no other connection to make way for.
    RestrictSQLiteConnection(Run.Target, false);
    Execute(Run.Target, "PRAGMA journal_mode=OFF", Target);
    Execute(Run.Target, "PRAGMA synchronous=OFF", Target);
    Execute(Run.Target, "PRAGMA locking_mode=EXCLUSIVE", Target);
    Run.Backup = sqlite3_backup_init(Run.Target, "main", Run.Source, "main");
    if (!Run.Backup)
        throw EInstantBackupError(EInstantBackupError::Engine, Target, EngineMessage(Run.Target));
    CopyPages(Run, Source, Target, Progress);
    // The pages carry the source's journal mode; the copy is a file of its own, in rollback mode.
    Execute(Run.Target, "PRAGMA journal_mode=DELETE", Target);
    const int Closed = sqlite3_close(std::exchange(Run.Target, nullptr));
    if (Closed != SQLITE_OK)
        throw EInstantBackupError(EInstantBackupError::Engine, Target,
                                  QString::fromUtf8(sqlite3_errstr(Closed)));
}

// One SQL value of the source, read inside its read transaction.
QByteArray Answer(sqlite3* Database, const char* Sql, const QString& FileName)
{
    sqlite3_stmt* Statement = nullptr;
    const int Prepared = sqlite3_prepare_v2(Database, Sql, -1, &Statement, nullptr);
    if (Prepared != SQLITE_OK)
        throw EInstantBackupError(Prepared == SQLITE_NOTADB ? EInstantBackupError::SourceNotDatabase
                                                            : EInstantBackupError::Engine,
                                  FileName, EngineMessage(Database));
    const int Stepped = sqlite3_step(Statement);
    const QByteArray Value =
        Stepped == SQLITE_ROW ? QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(Statement, 0)))
                              : QByteArray();
    sqlite3_finalize(Statement);
    if (Stepped == SQLITE_NOTADB)
        throw EInstantBackupError(EInstantBackupError::SourceNotDatabase, FileName, EngineMessage(Database));
    if (Stepped != SQLITE_ROW)
        throw EInstantBackupError(EInstantBackupError::Engine, FileName, EngineMessage(Database));
    return Value;
}

// A file descriptor of our own, closed in every case.
class TDescriptor
{
public:
    explicit TDescriptor(int Value)
        : FValue(Value)
    {
    }
    ~TDescriptor()
    {
        if (FValue >= 0)
            ::close(FValue);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Value() const { return FValue; }

private:
    int FValue;
};

// A source in rollback-journal mode holds all its pages in its file, and its shared lock keeps
// every writer from changing them: under that lock the file is the snapshot, copied whole in
// blocks of a megabyte. It is read through the engine's own handle, since closing a descriptor
// of our own on the file would drop the locks the engine holds on it in this process. False,
// having written nothing, for a source in WAL mode, whose newest pages may be in its log.
bool CopyLockedFile(sqlite3* Database, const QString& Source, const QString& Target, const QString& CopyName,
                    const TSQLiteBackupProgress& Progress)
{
    Execute(Database, "BEGIN", Source);
    // The first read takes the shared lock; a file that is no database fails here.
    Answer(Database, "SELECT count(*) FROM sqlite_master", Source);
    if (Answer(Database, "PRAGMA journal_mode", Source).compare("wal", Qt::CaseInsensitive) == 0) {
        Execute(Database, "COMMIT", Source);
        return false;
    }
    const qint64 PageSize = Answer(Database, "PRAGMA page_size", Source).toLongLong();
    const qint64 Pages = Answer(Database, "PRAGMA page_count", Source).toLongLong();
    sqlite3_file* File = nullptr;
    if (sqlite3_file_control(Database, "main", SQLITE_FCNTL_FILE_POINTER, &File) != SQLITE_OK || !File ||
        !File->pMethods)
        throw EInstantBackupError(EInstantBackupError::Engine, Source, EngineMessage(Database));
    const TDescriptor Out(::open(QFile::encodeName(CopyName).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (Out.Value() < 0)
        throw EInstantBackupError(EInstantBackupError::TargetNotWritable, Target,
                                  QString::fromLocal8Bit(std::strerror(errno)));
    constexpr qint64 BlockBytes = 1 << 20;
    QByteArray Block(BlockBytes, Qt::Uninitialized);
    const qint64 Size = PageSize * Pages;
    for (qint64 Offset = 0; Offset < Size; Offset += BlockBytes) {
        const int Bytes = int(std::min(BlockBytes, Size - Offset));
        const int Read = File->pMethods->xRead(File, Block.data(), Bytes, Offset);
        if (Read != SQLITE_OK)
            throw EInstantBackupError(EInstantBackupError::Engine, Source,
                                      QString::fromUtf8(sqlite3_errstr(Read)));
        for (int Written = 0; Written < Bytes;) {
            const ssize_t Step = ::write(Out.Value(), Block.constData() + Written, size_t(Bytes - Written));
            if (Step < 0 && errno == EINTR)
                continue;
            if (Step <= 0)
                throw EInstantBackupError(EInstantBackupError::TargetNotWritable, Target,
                                          QString::fromLocal8Bit(std::strerror(Step < 0 ? errno : ENOSPC)));
            Written += int(Step);
        }
        if (Progress)
            Progress(int((Offset + Bytes) / PageSize), int(Pages));
    }
    Execute(Database, "COMMIT", Source);
    return true;
}

} // namespace

EInstantBackupError::EInstantBackupError(TFailure Failure, const QString& FileName, const QString& Reason)
    : EInstantError(FileName + u": "_s + Reason)
    , FFailure(Failure)
    , FFileName(FileName)
    , FReason(Reason)
{
}

void BackupSQLiteDatabase(const QString& Source, const QString& Target,
                          const TSQLiteBackupProgress& Progress, TSQLiteBackupFlush Flush)
{
    const bool Synced = Flush == TSQLiteBackupFlush::Full;
    if (!QFileInfo(Source).isFile())
        throw EInstantBackupError(EInstantBackupError::SourceMissing, Source, u"no such file"_s);
    const QFileInfo TargetInfo(Target);
    QTemporaryFile Copy(TargetInfo.absolutePath() + u"/."_s + TargetInfo.fileName() + u".XXXXXX"_s);
    if (!Copy.open())
        throw EInstantBackupError(EInstantBackupError::TargetNotWritable, Target, Copy.errorString());
    Copy.close();
    const QString CopyName = Copy.fileName();
    {
        TBackupRun Run;
        if (sqlite3_open_v2(QFile::encodeName(Source).constData(), &Run.Source, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK)
            throw EInstantBackupError(EInstantBackupError::SourceNotDatabase, Source,
                                      EngineMessage(Run.Source));
        RestrictSQLiteConnection(Run.Source);
        // A writer on the source holds its lock for one transaction at a time.
        sqlite3_busy_timeout(Run.Source, 5000);
        if (!CopyLockedFile(Run.Source, Source, Target, CopyName, Progress))
            CopyWalPages(Run, Source, Target, CopyName, Progress);
    }
    if (Synced)
        SyncFile(CopyName, Target);
    if (std::rename(QFile::encodeName(CopyName).constData(), QFile::encodeName(Target).constData()) != 0)
        throw EInstantBackupError(EInstantBackupError::TargetNotWritable, Target,
                                  QString::fromLocal8Bit(std::strerror(errno)));
    Copy.setAutoRemove(false);
    if (Synced)
        // The rename is durable only once the folder's entry is on disk as well.
        SyncFolder(TargetInfo.absolutePath());
}
