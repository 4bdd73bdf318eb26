#include "updates/FileSync.h"

#include "updates/FileSyncFiles.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString WithSlash(const QString& Folder)
{
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// One walk of Scanned for all Masks: Diffs[M] gets the differences of the files that mask M
// matches, in the walk's order, as a walk per mask would find them. With Sweep, the temporary
// copies that an interrupted run left on the way are removed.
void ScanFolder(const QString& Scanned, const QString& Other, const QString& Relative,
                const std::vector<QRegularExpression>& Masks, std::vector<QList<TFileDiff>>& Diffs,
                bool Sweep)
{
    const QDir Folder(Scanned + Relative);
    const QFileInfoList Entries =
        Folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& Entry : Entries) {
        if (Sweep && !Entry.isSymLink() && Entry.isFile() && IsSyncLeftover(Entry.fileName()))
            QFile::remove(Entry.filePath());
        // Links are not followed: a link to a folder above would loop, one to elsewhere leaves
        // the installation.
        if (Entry.fileName().startsWith(u'.') || Entry.isSymLink())
            continue;
        const QString Name = Relative + Entry.fileName();
        if (Entry.isDir()) {
            ScanFolder(Scanned, Other, Name + u'/', Masks, Diffs, Sweep);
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

// The differences below Scanned for each of Masks, in one walk; with Sweep the walk removes the
// temporary copies it meets.
std::vector<QList<TFileDiff>> ScanEachMask(const QString& Scanned, const QString& Other,
                                           const QStringList& Masks, bool Sweep = false)
{
    std::vector<QRegularExpression> Expressions;
    for (const QString& Mask : Masks)
        Expressions.push_back(MaskExpression(Mask));
    std::vector<QList<TFileDiff>> Diffs(Masks.size());
    ScanFolder(WithSlash(Scanned), WithSlash(Other), {}, Expressions, Diffs, Sweep);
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
    const bool ToLocal = FDirection == sdRemoteToLocal;
    PerformOn(WithSlash(ToLocal ? Agent.RemotePath : Agent.LocalPath) + FRelativeName,
              ToLocal ? Agent.LocalPath : Agent.RemotePath, FRelativeName);
}

void TFileSyncTask::PerformOn(const QString& Source, const QString& Root, const QString& Relative) const
{
    if (FOperation == foDelete)
        DeleteFileBelow(Root, Relative);
    else if (FOperation == foCreate || FOperation == foUpdate)
        CopyFileBelow(Source, Root, Relative);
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
    const bool ToLocal = Direction() == sdRemoteToLocal;
    const QFileInfo Destination(ToLocal ? FLocalFile : FRemoteFile);
    PerformOn(ToLocal ? FRemoteFile : FLocalFile, Destination.path(), Destination.fileName());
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
    // A root is swept where tasks may write into it.
    const std::vector<QList<TFileDiff>> Scans[] = {
        ScanEachMask(LocalPath, RemotePath, Masks, AllowedDirections & (1 << sdRemoteToLocal)),
        ScanEachMask(RemotePath, LocalPath, Masks, AllowedDirections & (1 << sdLocalToRemote))};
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
