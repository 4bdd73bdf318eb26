#pragma once

#include <QString>
#include <QStringList>

// The client of the patch program, which alone talks to the patch service: each operation
// starts it once with the service, the status texts, the database file name and the
// operation, each as an argument of its own, and waits for it without limit.
class TPatchClient
{
public:
    TPatchClient(QString ServiceUrl, QString ProgramPath, QString DatabaseFileName);

    // The patch program's answers to "/o=GetFirstPatchId" and "/o=GetLastPatchId". Exit codes
    // are 8-bit here, so a decimal line that the program prints on standard output is its
    // answer; without one, the exit code is.
    int GetFirstPatchId() const;
    int GetLastPatchId() const;
    // The whole database downloaded to TargetPath; true when the program ended with 0.
    bool DownloadFile(const QString& TargetPath) const;
    // Patch Id downloaded to PatchFileName() and applied to TargetPath; true on 0.
    bool DownloadAndApplyPatch(int Id, const QString& TargetPath) const;
    // The temporary folder + the database file name + ".patch".
    QString PatchFileName() const;

    // Runs the patch program with the fixed arguments and Operation: its exit code, or with
    // Printed the decimal line it printed last when there is one. Raises "Unable to execute
    // %s" when it cannot start. A crash answers -1.
    int Run(const QStringList& Operation, bool Printed = false) const;

private:
    QString FServiceUrl;
    QString FProgramPath;
    QString FDatabaseFileName;
};
