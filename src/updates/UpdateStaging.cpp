#include "updates/UpdateStaging.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileErrors.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString StagingPrefix = u".quorva-update-"_s;

QString WithSlash(const QString& Folder)
{
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// The staging folders of the program folder, each ending in "/".
QStringList StagingFolders(const QString& ProgramFolder)
{
    const QDir Folder(ProgramFolder);
    QStringList Result;
    for (const QString& Name :
         Folder.entryList({StagingPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        Result << Folder.filePath(Name) + u'/';
    return Result;
}

// The lock a running update holds on its staging folder; the kernel lets go when the process
// dies however it dies. -1 when another process holds it.
class TFolderLock
{
public:
    explicit TFolderLock(const QString& Folder)
        : FFile(::open(QFile::encodeName(Folder + u"lock"_s).constData(), O_RDONLY | O_CREAT | O_CLOEXEC,
                       0600))
    {
        FHeldElsewhere = FFile >= 0 && ::flock(FFile, LOCK_EX | LOCK_NB) != 0;
    }
    ~TFolderLock()
    {
        if (FFile >= 0)
            ::close(FFile);
    }
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    bool HeldElsewhere() const { return FHeldElsewhere; }
    int Release() { return std::exchange(FFile, -1); }

private:
    int FFile;
    bool FHeldElsewhere = false;
};

bool HasJournal(const QString& Folder)
{
    return QFile::exists(TCommitJournal(QString(), Folder).FileName());
}

// So many files are named; a commit cut short in the middle of thousands names the first.
constexpr int NamedFiles = 10;

EUnfinishedUpdate Unfinished(const QString& ProgramFolder, const QString& Folder, const QStringList& Files)
{
    QString Names = u'"' + Files.mid(0, NamedFiles).join(u"\", \""_s) + u'"';
    if (Files.size() > NamedFiles)
        Names += Format(u" og %d filer mere", Files.size() - NamedFiles);
    return EUnfinishedUpdate(
        Format(u"En opdatering af programmet i \"%s\" blev afbrudt og kan hverken gøres færdig eller gøres "
               u"om: %s kunne ikke flyttes. Opdateringens filer og de oprindelige ligger i \"%s\".\r\r"
               u"Luk de programmer, der bruger filerne, sørg for at du må skrive i programmappen, og start "
               u"programmet igen; så gøres opdateringen færdig. Indtil da søges der ikke efter nye "
               u"opdateringer.",
               ProgramFolder, Names, Folder));
}

} // namespace

TUpdateStaging::TUpdateStaging(const QString& ProgramFolder)
    : FProgramFolder(WithSlash(ProgramFolder))
{
    QByteArray Template = QFile::encodeName(FProgramFolder + StagingPrefix + u"XXXXXX"_s);
    if (!::mkdtemp(Template.data()))
        throw Exception(Format(u"Der kan ikke oprettes en mappe til opdateringen i \"%s\": %s",
                               FProgramFolder, FileErrorText(errno)));
    FPath = QFile::decodeName(Template) + u'/';
    TFolderLock Lock(FPath);
    FLock = Lock.Release();
    if (FLock < 0 || !QDir().mkpath(DownloadFolder()) || !QDir().mkpath(FilesFolder()) ||
        !QDir().mkpath(FPath + u"aside"_s))
        throw Exception(Format(u"Der kan ikke oprettes en mappe til opdateringen i \"%s\"", FPath));
}

TUpdateStaging::~TUpdateStaging()
{
    // A commit that could not be undone keeps its journal and originals for the next start.
    if (!HasJournal(FPath))
        QDir(FPath).removeRecursively();
    if (FLock >= 0)
        ::close(FLock);
}

QStringList TUpdateStaging::Files() const
{
    QStringList Result;
    QDirIterator It(FilesFolder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (It.hasNext())
        Result << It.next().mid(FilesFolder().size());
    Result.sort();
    return Result;
}

TCommitJournal TUpdateStaging::PlanCommit() const
{
    TCommitJournal Journal(FProgramFolder, FPath);
    Journal.Files = Files();
    const auto Refuse = [](const QString& Path, QStringView Reason) {
        return Exception(Format(u"Opdateringen kan ikke lægges på plads: \"%s\" %s", Path, Reason));
    };
    QSet<QString> Checked;
    for (const QString& Relative : Journal.Files) {
        const QStringList Parts = Relative.split(u'/');
        QString Folder;
        for (int Index = 0; Index + 1 < Parts.size(); ++Index) {
            Folder += Parts[Index] + u'/';
            if (Checked.contains(Folder))
                continue;
            Checked.insert(Folder);
            // Without its trailing "/", which would follow a link.
            const QString Path = FProgramFolder + Folder.chopped(1);
            struct stat Info
            {
            };
            if (::lstat(QFile::encodeName(Path).constData(), &Info) != 0)
                Journal.Folders << Folder;
            else if (S_ISLNK(Info.st_mode))
                throw Refuse(Path, u"er et link, og opdateringen skriver ikke gennem links");
            else if (!S_ISDIR(Info.st_mode))
                throw Refuse(Path, u"er ingen mappe");
        }
        struct stat Info
        {
        };
        if (::lstat(QFile::encodeName(FProgramFolder + Relative).constData(), &Info) != 0)
            continue;
        if (S_ISLNK(Info.st_mode))
            throw Refuse(FProgramFolder + Relative,
                         u"er et link, og opdateringen skriver ikke gennem links");
        if (S_ISDIR(Info.st_mode))
            throw Refuse(FProgramFolder + Relative, u"er en mappe");
    }
    return Journal;
}

void TUpdateStaging::Commit(const TRenameFile& Rename)
{
    const TCommitJournal Journal = PlanCommit();
    Journal.Write();
    if (const QString Reason = Journal.MoveIn(Rename); !Reason.isEmpty()) {
        if (Journal.MoveBack(Rename))
            Journal.Remove();
        throw Exception(Reason);
    }
    // Every new file is in place: from here on the originals may go.
    Journal.Remove();
}

QStringList TUpdateStaging::FinishInterrupted(const QString& ProgramFolder, const TRenameFile& Rename)
{
    QStringList Done;
    for (const QString& Folder : StagingFolders(ProgramFolder)) {
        if (!HasJournal(Folder))
            continue;
        const TFolderLock Lock(Folder);
        if (Lock.HeldElsewhere())
            continue;
        TCommitJournal Journal(WithSlash(ProgramFolder), Folder);
        Journal.Read();
        if (Journal.MoveIn(Rename).isEmpty())
            Done << Journal.Files;
        else if (!Journal.MoveBack(Rename))
            throw Unfinished(WithSlash(ProgramFolder), Folder, Journal.Unsettled());
        Journal.Remove();
        QDir(Folder).removeRecursively();
    }
    return Done;
}

bool TUpdateStaging::HasUnfinished(const QString& ProgramFolder)
{
    const QStringList Folders = StagingFolders(ProgramFolder);
    return std::any_of(Folders.begin(), Folders.end(), HasJournal);
}

void TUpdateStaging::RequireFinished(const QString& ProgramFolder)
{
    bool InProgress = false;
    for (const QString& Folder : StagingFolders(ProgramFolder)) {
        // Its commit, if any, is another running program's to finish.
        if (TFolderLock(Folder).HeldElsewhere()) {
            InProgress = true;
            continue;
        }
        if (!HasJournal(Folder))
            continue;
        TCommitJournal Journal(WithSlash(ProgramFolder), Folder);
        try {
            Journal.Read();
        } catch (const Exception& Error) {
            throw EUnfinishedUpdate(Error.Message());
        }
        throw Unfinished(WithSlash(ProgramFolder), Folder, Journal.Unsettled());
    }
    if (InProgress)
        throw EUpdateInProgress(
            Format(u"En opdatering af programmet i \"%s\" er ved at blive installeret af et andet program, "
                   u"der kører nu. Vent til den er færdig, og start så programmet igen; indtil da søges "
                   u"der ikke efter nye opdateringer.",
                   WithSlash(ProgramFolder)));
}

void TUpdateStaging::RemoveLeftovers(const QString& ProgramFolder)
{
    for (const QString& Folder : StagingFolders(ProgramFolder)) {
        const TFolderLock Lock(Folder);
        if (!Lock.HeldElsewhere() && !HasJournal(Folder))
            QDir(Folder).removeRecursively();
    }
}
