#pragma once

#include "platform/rtl/Exceptions.h"
#include "updates/CommitJournal.h"

#include <QString>
#include <QStringList>

// The commit of an earlier update can be neither finished nor undone: the message names the
// program folder and the files not in place, and says what to do.
class EUnfinishedUpdate : public Exception
{
public:
    using Exception::Exception;
};

// Another running program is installing an update into the same program folder.
class EUpdateInProgress : public Exception
{
public:
    using Exception::Exception;
};

// A fresh private folder inside the program folder that takes an update's downloads and its
// unpacked files, so that nothing of the installation changes until every package has arrived
// and unpacked. Being on the same file system, its files move into place by rename(2). The
// folder is locked while the object lives, and goes with it.
class TUpdateStaging
{
public:
    // Raises Exception when the folder cannot be made.
    explicit TUpdateStaging(const QString& ProgramFolder);
    ~TUpdateStaging();
    TUpdateStaging(const TUpdateStaging&) = delete;
    TUpdateStaging& operator=(const TUpdateStaging&) = delete;

    // Where the archives are downloaded to, and where they are unpacked to; both end in "/".
    QString DownloadFolder() const { return FPath + u"downloads/"; }
    QString FilesFolder() const { return FPath + u"files/"; }
    // The files below FilesFolder(), relative to it.
    QStringList Files() const;
    // Moves every file of FilesFolder() to the same place below the program folder under a
    // journal written before the first move; a file it replaces is kept aside until the last
    // has moved. When one move fails, every moved file goes back, the replaced ones return
    // and the folders made for them go, and Exception is raised. A path through a link below
    // the program folder (or a link or folder in a file's place) fails before anything moves,
    // naming it. A commit that a kill cut short is finished at the next start
    // (FinishInterrupted).
    void Commit(const TRenameFile& Rename = RenameFile);

    // Finishes every commit that an earlier run left unfinished (its process died during the
    // moves): the files not yet in place move in and the originals go; where that fails, the
    // commit is undone. Returns the files, relative to the program folder, that a finished
    // commit put in place. Raises EUnfinishedUpdate when a commit can be neither finished nor
    // undone: its folder stays for the next start.
    static QStringList FinishInterrupted(const QString& ProgramFolder,
                                         const TRenameFile& Rename = RenameFile);
    // Whether a commit of an earlier run is still unfinished.
    static bool HasUnfinished(const QString& ProgramFolder);
    // Raises EUnfinishedUpdate, naming the files, when a commit of an earlier run is still
    // unfinished, else EUpdateInProgress when another running program's update holds a staging
    // folder (its commit, if any, is not unfinished but under way, and is not looked at).
    static void RequireFinished(const QString& ProgramFolder);
    // Removes staging folders an earlier run left behind (a crash, a power cut), but neither
    // one in use by a running update nor one holding an unfinished commit.
    static void RemoveLeftovers(const QString& ProgramFolder);

private:
    TCommitJournal PlanCommit() const;

    QString FProgramFolder;
    QString FPath;
    int FLock = -1;
};
