#pragma once

#include <QString>
#include <QStringList>

// The launcher: it finds the main program, puts a pending replacement of it in place and
// starts it with the launcher's command line as one argument, without waiting for it.

// The arguments joined, a blank before each one only when text precedes it (so leading empty
// arguments leave no blanks); empty when there are none.
QString LauncherCommandLine(const QStringList& Arguments);
// [System] ProductName of the ini file beside the launcher (its base name + ".ini"), else the
// launcher's own base name.
QString LauncherProductName(const QString& LauncherPath);
// Where the main program is looked for, in order, each ending with "/": the launcher's folder,
// then the user's application data, local application data and the common application data,
// each followed by "Tolvance/<product> 1.6/".
QStringList LauncherCandidateFolders(const QString& LauncherFolder, const QString& ProductName);
// File + ".update", when it is a regular file the user can execute, takes File's place by one
// rename: otherwise, or when the rename fails, File stays as it was.
void ApplyPendingUpdate(const QString& File);
// Puts a pending replacement of Folder + ProductName + ".bin" in place and starts it with
// Argument; false with the reason appended to Errors when the file is missing or cannot start.
bool StartMainProgram(const QString& Folder, const QString& ProductName, const QString& Argument,
                      QStringList& Errors);
// The whole run for the launcher at LauncherPath with its Arguments; raises Exception with
// every candidate's error, joined by "\r", when none could be started.
void RunLauncher(const QString& LauncherPath, const QStringList& Arguments);
