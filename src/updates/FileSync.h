#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TFileSyncAgent;

enum TFileSyncOperation { foNone = 0, foCreate = 1, foUpdate = 2, foDelete = 3 };
// 0: local to remote; 1: remote to local.
enum TFileSyncDirection { sdLocalToRemote = 0, sdRemoteToLocal = 1 };

// One file operation between the two roots.
class TFileSyncTask
{
public:
    TFileSyncTask(int Direction, QString RelativeName, int Operation);
    virtual ~TFileSyncTask() = default;

    int Direction() const { return FDirection; }
    const QString& RelativeName() const { return FRelativeName; }
    int Operation() const { return FOperation; }
    // Carries the operation out; raises Exception with the reason when it fails, among them a
    // link on the way to the file it would write or delete.
    virtual void Perform(const TFileSyncAgent& Agent) const;

protected:
    // The operation on Relative below the destination's Root: a copy of Source, or a delete.
    void PerformOn(const QString& Source, const QString& Root, const QString& Relative) const;

private:
    int FDirection;
    QString FRelativeName;
    int FOperation;
};

// A task on two given files instead of on the roots (the catalogue database).
class TFileSyncFixedPathsTask : public TFileSyncTask
{
public:
    TFileSyncFixedPathsTask(int Direction, QString RelativeName, int Operation, QString RemoteFile,
                            QString LocalFile);
    void Perform(const TFileSyncAgent& Agent) const override;
    const QString& RemoteFile() const { return FRemoteFile; }
    const QString& LocalFile() const { return FLocalFile; }

private:
    QString FRemoteFile;
    QString FLocalFile;
};

using TFileSyncTaskCollection = std::vector<std::unique_ptr<TFileSyncTask>>;

// Whether a file name matches a mask with "*", "?" and bracketed sets, without regard to case.
bool MatchesFileMask(const QString& FileName, const QString& Mask);

// One difference that a scan of one root against the other found.
struct TFileDiff
{
    enum TKind { Older = 0, Newer = 1, Missing = 2 };
    QString RelativeName;
    TKind Kind;
};

// The files below Scanned that match Mask and differ from the same path below Other: times
// compare at whole seconds; names beginning with "." and links are passed over.
QList<TFileDiff> ScanFileDiffs(const QString& Scanned, const QString& Other, const QString& Mask);

// Compares two trees for file masks and keeps the tasks that would make them alike.
class TFileSyncAgent
{
public:
    enum TDifference { fdOlder = 1, fdNewer = 2, fdMissing = 4 };

    QString LocalPath;
    QString RemotePath;
    int HandledDifferences = fdOlder | fdNewer | fdMissing;
    // Bit 0: local to remote allowed; bit 1: remote to local.
    int AllowedDirections = 3;

    TFileSyncTaskCollection& Tasks() { return FTasks; }
    const TFileSyncTaskCollection& Tasks() const { return FTasks; }
    // Double quotes dropped, split at ";" and at blanks, each mask compared both ways.
    void AddMasks(const QString& Masks);
    void AddMask(const QString& Mask);

    // Called before each task with the percent done; set Skip to pass the task over.
    using TProgress = std::function<void(const TFileSyncTask& Task, int Percent, bool& Skip)>;
    // Performs Tasks in order; each failure is one line "<name>: <reason>" of the result.
    QStringList Execute(const std::vector<const TFileSyncTask*>& Tasks, const TProgress& Progress) const;

private:
    void AddTask(int Direction, const QString& RelativeName, int Operation);
    void AddMaskList(const QStringList& Masks);

    TFileSyncTaskCollection FTasks;
};
