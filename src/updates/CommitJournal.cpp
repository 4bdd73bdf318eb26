/*
 * Carries out a staged update as a series of renames that can be resumed or undone after an
 * interruption. Write stores the list of folders and files before anything moves, Read brings it
 * back, and MoveIn or MoveBack works through it; Remove comes last. No progress is recorded: which
 * of the staged, aside and target names exist tells how far a file got. Both folder paths are
 * joined to the names as they are, so they must end in a slash.
 */
#include "updates/CommitJournal.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileErrors.h"
#include "platform/rtl/FolderSync.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <QSet>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Header = "Quorva update commit 1\n";

bool Exists(const QString& Path)
{
    // lstat does not follow links, so a symbolic link counts as existing even when what it points
    // to is gone.
    struct stat Info
    {
    };
    return ::lstat(QFile::encodeName(Path).constData(), &Info) == 0;
}

} // namespace

QString RenameFile(const QString& From, const QString& To)
{
    if (std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0)
        return {};
    return FileErrorText(errno);
}

TCommitJournal::TCommitJournal(QString ProgramFolder, QString StagingFolder)
    : FProgramFolder(std::move(ProgramFolder))
    , FStagingFolder(std::move(StagingFolder))
{
}

QString TCommitJournal::FileName() const
{
    return FStagingFolder + u"journal"_s;
}

QString TCommitJournal::Staged(int Index) const
{
    return FStagingFolder + u"files/"_s + Files[Index];
}

QString TCommitJournal::Aside(int Index) const
{
    // Named by position, so equal file names from different folders cannot collide. The order of
    // Files must therefore stay the same until the commit has ended.
    return FStagingFolder + u"aside/"_s + QString::number(Index);
}

QString TCommitJournal::Target(int Index) const
{
    return FProgramFolder + Files[Index];
}

void TCommitJournal::Write() const
{
    QByteArray Text = Header;
    for (const QString& Folder : Folders)
        Text += "D " + Folder.toUtf8().toPercentEncoding("/") + '\n';
    // The encoding keeps an entry on one line even if its name contains a line break; "my app/x"
    // becomes "F my%20app/x".
    for (const QString& File : Files)
        Text += "F " + File.toUtf8().toPercentEncoding("/") + '\n';
    QSaveFile Journal(FileName());
    if (!Journal.open(QIODevice::WriteOnly) || Journal.write(Text) != Text.size() || !Journal.commit())
        throw Exception(Format(u"\"%s\" kan ikke skrives: %s", FileName(), Journal.errorString()));
    SyncFolder(FStagingFolder);
}

void TCommitJournal::Remove() const
{
    QFile::remove(FileName());
    SyncFolder(FStagingFolder);
}

void TCommitJournal::SyncFolders() const
{
    QSet<QString> Synced{FProgramFolder, FStagingFolder + u"files"_s, FStagingFolder + u"aside"_s};
    for (int Index = 0; Index < Files.size(); ++Index) {
        Synced.insert(QFileInfo(Target(Index)).path());
        Synced.insert(QFileInfo(Staged(Index)).path());
    }
    // A folder the commit made or removed is a name in its parent.
    for (const QString& Folder : Folders)
        Synced.insert(QDir::cleanPath(FProgramFolder + Folder + u"/.."_s));
    for (const QString& Folder : Synced)
        SyncFolder(Folder);
}

void TCommitJournal::Read()
{
    QFile Journal(FileName());
    if (!Journal.open(QIODevice::ReadOnly))
        throw Exception(Format(u"\"%s\" kan ikke læses: %s", FileName(), Journal.errorString()));
    const QByteArray Text = Journal.readAll();
    // Without the closing line break the last entry may be cut short, so the journal is refused.
    if (!Text.startsWith(Header) || !Text.endsWith('\n'))
        throw Exception(Format(u"\"%s\" er beskadiget", FileName()));
    Folders.clear();
    Files.clear();
    const QByteArray Body = Text.mid(Header.size());
    for (const QByteArray& Line : Body.left(Body.size() - 1).split('\n')) {
        const QString Path = QString::fromUtf8(QByteArray::fromPercentEncoding(Line.mid(2)));
        if (Line.startsWith("D ") && !Path.isEmpty())
            Folders << Path;
        else if (Line.startsWith("F ") && !Path.isEmpty())
            Files << Path;
        else if (!Line.isEmpty())
            throw Exception(Format(u"\"%s\" er beskadiget", FileName()));
    }
}

QString TCommitJournal::MoveIn(const TRenameFile& Rename) const
{
    const QString Reason = MoveInFiles(Rename);
    // Done after a failure too, since the moves made before it stay in place.
    SyncFolders();
    return Reason;
}

bool TCommitJournal::MoveBack(const TRenameFile& Rename) const
{
    const bool Whole = MoveBackFiles(Rename);
    SyncFolders();
    return Whole;
}

QString TCommitJournal::MoveInFiles(const TRenameFile& Rename) const
{
    // mkdir makes one level only, so a parent must stand before its subfolders in Folders.
    for (const QString& Folder : Folders)
        if (!QFileInfo(FProgramFolder + Folder).isDir() && !QDir().mkdir(FProgramFolder + Folder))
            return Format(u"Mappen \"%s\" kan ikke oprettes", FProgramFolder + Folder);
    for (int Index = 0; Index < Files.size(); ++Index) {
        if (!Exists(Staged(Index)))
            continue;
        QString Reason;
        // An original already aside is not overwritten. After a stop between the two renames, the
        // staged copy and the aside file exist but the target does not; the next run then skips
        // this rename and does only the second.
        if (Exists(Target(Index)) && !Exists(Aside(Index)))
            Reason = Rename(Target(Index), Aside(Index));
        if (Reason.isEmpty())
            Reason = Rename(Staged(Index), Target(Index));
        if (!Reason.isEmpty())
            return Format(u"\"%s\" kan ikke lægges på plads: %s", Target(Index), Reason);
    }
    return {};
}

QStringList TCommitJournal::Unsettled() const
{
    QStringList Result;
    for (int Index = 0; Index < Files.size(); ++Index)
        if (!Exists(Staged(Index)) || Exists(Aside(Index)))
            Result << Files[Index];
    return Result;
}

bool TCommitJournal::MoveBackFiles(const TRenameFile& Rename) const
{
    bool Whole = true;
    for (int Index = int(Files.size()) - 1; Index >= 0; --Index) {
        // The new copy returns to staging first, which frees the target name for the original. A
        // file with nothing aside replaced nothing, so its target name is simply left empty. The
        // rename stands left of && so that it is tried even after an earlier failure.
        if (!Exists(Staged(Index)) && Exists(Target(Index)))
            Whole = Rename(Target(Index), Staged(Index)).isEmpty() && Whole;
        if (Exists(Aside(Index)))
            Whole = Rename(Aside(Index), Target(Index)).isEmpty() && Whole;
    }
    // Only the folders the commit made, and only when empty again.
    for (auto Folder = Folders.crbegin(); Folder != Folders.crend(); ++Folder)
        QDir().rmdir(FProgramFolder + *Folder);
    return Whole;
}
