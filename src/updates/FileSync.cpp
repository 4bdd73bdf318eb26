#include "updates/FileSync.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString WithSlash(const QString& Folder)
{
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// One walk of Scanned for all Masks: Diffs[M] gets the differences of the files that mask M
// matches, in the walk's order, as a walk per mask would find them.
void ScanFolder(const QString& Scanned, const QString& Other, const QString& Relative,
                const std::vector<QRegularExpression>& Masks, std::vector<QList<TFileDiff>>& Diffs)
{
    const QDir Folder(Scanned + Relative);
    const QFileInfoList Entries =
        Folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& Entry : Entries) {
        // Links are not followed: a link to a folder above would loop, one to elsewhere leaves
        // the installation.
        if (Entry.fileName().startsWith(u'.') || Entry.isSymLink())
            continue;
        const QString Name = Relative + Entry.fileName();
        if (Entry.isDir()) {
            ScanFolder(Scanned, Other, Name + u'/', Masks, Diffs);
            continue;
        }
        std::optional<TFileDiff> Diff;
        bool Compared = false;
        for (size_t Mask = 0; Mask < Masks.size(); ++Mask) {
            if (!Masks[Mask].match(Entry.fileName()).hasMatch())
                continue;
            if (!Compared) {
                Compared = true;
                // The times as whole seconds straight from stat(2): a QDateTime in local time
                // would cost a time-zone conversion per file.
                struct stat Theirs
                {
                };
                struct stat Mine
                {
                };
                if (::stat(QFile::encodeName(Other + Name).constData(), &Theirs) != 0 ||
                    S_ISDIR(Theirs.st_mode)) {
                    Diff = TFileDiff{Name, TFileDiff::Missing};
                } else if (::stat(QFile::encodeName(Scanned + Name).constData(), &Mine) == 0 &&
                           Mine.st_mtim.tv_sec != Theirs.st_mtim.tv_sec) {
                    Diff = TFileDiff{Name, Mine.st_mtim.tv_sec > Theirs.st_mtim.tv_sec ? TFileDiff::Newer
                                                                                       : TFileDiff::Older};
                }
            }
            if (Diff)
                Diffs[Mask].append(*Diff);
        }
    }
}

QRegularExpression MaskExpression(const QString& Mask)
{
    QString Pattern = Mask;
    // A set "[!...]" is the negated set of file masks.
    Pattern.replace(u"[!"_s, u"[^"_s);
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(Pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

// The differences below Scanned for each of Masks, in one walk.
std::vector<QList<TFileDiff>> ScanEachMask(const QString& Scanned, const QString& Other,
                                           const QStringList& Masks)
{
    std::vector<QRegularExpression> Expressions;
    for (const QString& Mask : Masks)
        Expressions.push_back(MaskExpression(Mask));
    std::vector<QList<TFileDiff>> Diffs(Masks.size());
    ScanFolder(WithSlash(Scanned), WithSlash(Other), {}, Expressions, Diffs);
    return Diffs;
}

} // namespace

bool MatchesFileMask(const QString& FileName, const QString& Mask)
{
    return MaskExpression(Mask).match(FileName).hasMatch();
}

QList<TFileDiff> ScanFileDiffs(const QString& Scanned, const QString& Other, const QString& Mask)
{
    return ScanEachMask(Scanned, Other, QStringList{Mask}).front();
}

TFileSyncTask::TFileSyncTask(int Direction, QString RelativeName, int Operation)
    : FDirection(Direction)
    , FRelativeName(std::move(RelativeName))
    , FOperation(Operation)
{
}

void TFileSyncTask::Perform(const TFileSyncAgent& Agent) const
{
    const QString Root = WithSlash(FDirection == sdRemoteToLocal ? Agent.LocalPath : Agent.RemotePath);
    PerformOn(WithSlash(Agent.LocalPath) + FRelativeName, WithSlash(Agent.RemotePath) + FRelativeName, Root);
}

void TFileSyncTask::PerformOn(const QString& Local, const QString& Remote, const QString& Root) const
{
    const bool ToLocal = FDirection == sdRemoteToLocal;
    if (FOperation == foDelete)
        DeleteFile(ToLocal ? Local : Remote, Root);
    else if (FOperation == foCreate || FOperation == foUpdate)
        CopyFile(ToLocal ? Remote : Local, ToLocal ? Local : Remote);
}

void TFileSyncTask::CopyFile(const QString& Source, const QString& Destination)
{
    const QString Folder = QFileInfo(Destination).path();
    if (!QDir().mkpath(Folder))
        throw Exception(Format(u"Mappen \"%s\" kan ikke oprettes", Folder));
    const QByteArray From = QFile::encodeName(Source);
    const int In = ::open(From.constData(), O_RDONLY | O_CLOEXEC);
    if (In < 0)
        throw Exception(Format(u"\"%s\" kan ikke læses: %s", Source, SystemError()));
    struct stat Info
    {
    };
    ::fstat(In, &Info);
    QByteArray Temporary = QFile::encodeName(Destination + u".XXXXXX"_s);
    const int Out = ::mkstemp(Temporary.data());
    if (Out < 0) {
        const QString Reason = SystemError();
        ::close(In);
        throw Exception(Format(u"\"%s\" kan ikke skrives: %s", Destination, Reason));
    }
    QString Failure;
    char Buffer[64 * 1024];
    for (;;) {
        const ssize_t Read = ::read(In, Buffer, sizeof Buffer);
        if (Read < 0)
            Failure = Format(u"\"%s\" kan ikke læses: %s", Source, SystemError());
        if (Read <= 0)
            break;
        if (::write(Out, Buffer, size_t(Read)) != Read) {
            Failure = Format(u"\"%s\" kan ikke skrives: %s", Destination, SystemError());
            break;
        }
    }
    ::close(In);
    // The copy takes the source's time, or every start would find the file again.
    const struct timespec Times[2] = {Info.st_atim, Info.st_mtim};
    if (Failure.isEmpty() &&
        (::fchmod(Out, Info.st_mode & 0777) != 0 || ::fsync(Out) != 0 || ::futimens(Out, Times) != 0))
        Failure = Format(u"\"%s\" kan ikke skrives: %s", Destination, SystemError());
    if (::close(Out) != 0 && Failure.isEmpty())
        Failure = Format(u"\"%s\" kan ikke skrives: %s", Destination, SystemError());
    if (Failure.isEmpty() &&
        ::rename(Temporary.constData(), QFile::encodeName(Destination).constData()) != 0)
        Failure = Format(u"\"%s\" kan ikke erstattes: %s", Destination, SystemError());
    if (!Failure.isEmpty()) {
        ::unlink(Temporary.constData());
        throw Exception(Failure);
    }
}

void TFileSyncTask::DeleteFile(const QString& File, const QString& Root)
{
    if (!QFile::remove(File) && QFileInfo::exists(File))
        throw Exception(Format(u"\"%s\" kan ikke slettes", File));
    const QString Top = QDir::cleanPath(Root);
    QDir Folder = QFileInfo(File).dir();
    while (QDir::cleanPath(Folder.absolutePath()).startsWith(Top + u'/') && Folder.isEmpty()) {
        const QString Path = Folder.absolutePath();
        if (!Folder.cdUp() || !Folder.rmdir(Path))
            break;
    }
}

TFileSyncFixedPathsTask::TFileSyncFixedPathsTask(int Direction, QString RelativeName, int Operation,
                                                 QString RemoteFile, QString LocalFile)
    : TFileSyncTask(Direction, std::move(RelativeName), Operation)
    , FRemoteFile(std::move(RemoteFile))
    , FLocalFile(std::move(LocalFile))
{
}

void TFileSyncFixedPathsTask::Perform(const TFileSyncAgent&) const
{
    PerformOn(FLocalFile, FRemoteFile,
              QFileInfo(Direction() == sdRemoteToLocal ? FLocalFile : FRemoteFile).path());
}

void TFileSyncAgent::AddMasks(const QString& Masks)
{
    QString Text = Masks;
    Text.remove(u'"');
    AddMaskList(Text.split(QRegularExpression(u"[; ]"_s), Qt::SkipEmptyParts));
}

void TFileSyncAgent::AddTask(int Direction, const QString& RelativeName, int Operation)
{
    if (AllowedDirections & (1 << Direction))
        FTasks.push_back(std::make_unique<TFileSyncTask>(Direction, RelativeName, Operation));
}

void TFileSyncAgent::AddMask(const QString& Mask)
{
    AddMaskList({Mask});
}

// The tasks are those of each mask in turn, both ways; each tree is walked once for all.
void TFileSyncAgent::AddMaskList(const QStringList& Masks)
{
    const std::vector<QList<TFileDiff>> Scans[] = {ScanEachMask(LocalPath, RemotePath, Masks),
                                                   ScanEachMask(RemotePath, LocalPath, Masks)};
    for (size_t Mask = 0; Mask < size_t(Masks.size()); ++Mask) {
        for (int Direction = 0; Direction < 2; ++Direction) {
            for (const TFileDiff& Diff : Scans[Direction][Mask]) {
                if (Diff.Kind == TFileDiff::Missing) {
                    if (HandledDifferences & fdMissing) {
                        AddTask(Direction, Diff.RelativeName, foCreate);
                        AddTask(1 - Direction, Diff.RelativeName, foDelete);
                    }
                } else if (HandledDifferences & (Diff.Kind == TFileDiff::Older ? fdOlder : fdNewer)) {
                    AddTask(Direction, Diff.RelativeName, foUpdate);
                }
            }
        }
    }
}

QStringList TFileSyncAgent::Execute(const std::vector<const TFileSyncTask*>& Tasks,
                                    const TProgress& Progress) const
{
    QStringList Failures;
    const int Count = int(Tasks.size());
    for (int Index = 0; Index < Count; ++Index) {
        bool Skip = false;
        if (Progress)
            Progress(*Tasks[Index], (Index + 1) * 100 / Count, Skip);
        if (Skip)
            continue;
        try {
            Tasks[Index]->Perform(*this);
        } catch (const Exception& Error) {
            Failures << Tasks[Index]->RelativeName() + u": "_s + Error.Message();
        }
    }
    return Failures;
}
