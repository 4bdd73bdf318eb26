#pragma once

#include <QString>
#include <QStringList>

// How long the id queries and a patch may take, in milliseconds: far longer than a large patch
// takes to arrive on a slow line and apply, so that only a patch program that hangs reaches it.
inline constexpr int DefaultPatchWait = 10 * 60 * 1000;

// The client of the patch program, which alone talks to the patch service: each operation
// starts it once with the service, the status texts, the database file name and the
// operation, each as an argument of its own, and waits for it. The start waits on it, so the
// id queries and a patch are waited for at most Wait milliseconds, after which the program is
// ended with every process it started; the whole database is waited for without limit (a first
// start has no other).
class TPatchClient
{
public:
    TPatchClient(QString ServiceUrl, QString ProgramPath, QString DatabaseFileName,
                 int Wait = DefaultPatchWait);

    // The patch program's answers to "/o=GetFirstPatchId" and "/o=GetLastPatchId". Exit codes
    // are 8-bit here, so a decimal line that the program prints on standard output is its
    // answer; without one, the exit code is. -1 when it did not end in time.
    int GetFirstPatchId() const;
    int GetLastPatchId() const;
    // The whole database downloaded to TargetPath; true when the program ended with 0.
    bool DownloadFile(const QString& TargetPath) const;
    // Patch Id downloaded to PatchFileName() and applied to TargetPath; true on 0, false also
    // when it did not end in time.
    bool DownloadAndApplyPatch(int Id, const QString& TargetPath) const;
    // The temporary folder + the database file name + ".patch".
    QString PatchFileName() const;

    // Runs the patch program with the fixed arguments and Operation: its exit code, or with
    // Printed the decimal line it printed last when there is one. Raises "Unable to execute
    // %s" when it cannot start. A crash answers -1, and so does a program that has not ended
    // after Wait milliseconds (-1: no limit), which is then ended with its process group.
    int Run(const QStringList& Operation, bool Printed = false, int Wait = -1) const;

private:
    QString FServiceUrl;
    QString FProgramPath;
    QString FDatabaseFileName;
    int FWait;
};
