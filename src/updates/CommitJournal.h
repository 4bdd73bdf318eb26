#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Moves a file over another in one step; the reason when it could not, else empty.
using TRenameFile = std::function<QString(const QString& From, const QString& To)>;
QString RenameFile(const QString& From, const QString& To);

// The plan of one commit of a staging folder, written into it before the first file moves:
// the folders the commit makes and the files it moves, relative to the program folder.
// Every step is told from the state of the files alone, so that a commit cut short by a kill
// can be carried on or undone from the plan at the next start:
// - file I's new copy still below "files/" has not moved in;
// - "aside/<I>" is the original it replaced, kept until the commit has ended.
class TCommitJournal
{
public:
    TCommitJournal(QString ProgramFolder, QString StagingFolder);

    QStringList Folders;
    QStringList Files;

    // The journal's file in the staging folder.
    QString FileName() const;
    // Written whole (through a temporary file, synced, and the folder synced after it) or not at
    // all; raises Exception.
    void Write() const;
    // Deletes the journal, the folder synced after it: the commit has ended.
    void Remove() const;
    // Raises Exception when the journal cannot be read.
    void Read();

    // Makes the folders and moves every file not yet in place in, keeping what it replaces
    // aside; empty, or the reason of the first step that failed (naming the file). The folders
    // of the moves are synced afterwards, so that the moves are on the disk before the journal
    // goes.
    QString MoveIn(const TRenameFile& Rename) const;
    // Puts back every original and takes out every new file, then removes the folders it made;
    // false when something could not be put back. Synced as MoveIn.
    bool MoveBack(const TRenameFile& Rename) const;
    // The files that are in place as neither version: a new copy in place (its staged copy
    // gone) or an original still aside. Once MoveBack has failed, those it could not move.
    QStringList Unsettled() const;

private:
    QString MoveInFiles(const TRenameFile& Rename) const;
    bool MoveBackFiles(const TRenameFile& Rename) const;
    void SyncFolders() const;
    QString Staged(int Index) const;
    QString Aside(int Index) const;
    QString Target(int Index) const;

    QString FProgramFolder;
    QString FStagingFolder;
};
