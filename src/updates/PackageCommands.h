#pragma once

#include <QString>
#include <QStringList>

// The command a package may carry in its control file "<archive>.package.ini", [Package]
// RunCommand and RunMode: the text before the first blank names the program (below the
// program folder unless it is absolute), the rest is its parameters, split into arguments as
// a quoted list (never a shell). It runs in the program's folder, and the program waits for
// it without limit.
struct TPackageCommand
{
    QString Program;
    QStringList Arguments;
    bool Silent = false;
};

// Nothing when RunCommand is empty.
bool ReadPackageCommand(const QString& ControlFile, const QString& ProgramFolder, TPackageCommand& Command);
// Runs Command and waits for it. Raises "Unable to execute %s" when it cannot start, and an
// Exception naming the program and its exit code when it fails or crashes.
void RunPackageCommand(const TPackageCommand& Command);
// Runs, in name order, the command of each control file of ControlFiles (names of
// ".package.ini" files in ProgramFolder, those that the update's verified packages brought) and
// deletes each file once its command has ended, so that a kill during a command leaves it
// there (HasPendingPackageCommand). Stops at the first command that fails (its exception goes
// on), deleting its control file and those of the commands not run.
void RunPackageCommands(const QString& ProgramFolder, QStringList ControlFiles);
// Whether ProgramFolder holds a control file: a command that a kill ended before it had.
bool HasPendingPackageCommand(const QString& ProgramFolder);
