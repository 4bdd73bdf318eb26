#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// The command line as the old program showed it: Program in double quotes, then a blank and
// Params when there are any. For messages and logs only: programs are started with an argument
// list and never through a shell.
QString QuoteCommandLine(const QString& Program, const QString& Params);

// A started program; the caller owns it. Destroying a running one ends it.
struct TProcessInfo
{
    std::unique_ptr<QProcess> Process;
    qint64 ProcessId = 0;
};

// Starts Program with Arguments, each handed over as it stands (no shell sees them), in the
// caller's environment and current folder, its output on ours. Hidden is accepted for the
// callers' sake: programs here have no console window to hide. False when it cannot start.
bool StartProcess(const QString& Program, const QStringList& Arguments, bool Hidden, TProcessInfo& Info);

// Starts Program and, with Wait, waits without limit and returns its exit code (a crashed program
// gives CrashExitCode, never 0); without Wait returns 0 at once and lets it run on its own. A
// program that cannot start raises Exception("Unable to execute %s").
unsigned ExecuteProgram(const QString& Program, const QStringList& Arguments, bool Wait, bool Hidden);
inline constexpr unsigned CrashExitCode = 0xFFFFFFFF;

// The started program, or nothing when it cannot start.
std::unique_ptr<QProcess> StartProgram(const QString& Program, const QStringList& Arguments, bool Hidden);
// Ends the program at once and lets it go; nothing for none.
void KillProcess(std::unique_ptr<QProcess>& Process);

// A folder only this user can enter (mode 0700) in the system's temporary location, with a
// fresh name, created on first use and removed when the program ends; ends with "/".
QString GetTempFolder();
// A new empty file (mode 0600) with a unique name in GetTempFolder; its full path. Raises
// "Error creating temporary file in " and the folder when that fails.
QString CreateTempFile();

// Identifiers of the shell folders the program asks for.
inline constexpr int CSIDL_PERSONAL = 0x0005;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
inline constexpr int CSIDL_APPDATA = 0x001A;
inline constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
inline constexpr int CSIDL_COMMON_APPDATA = 0x0023;

// The folder for a shell-folder identifier, ending in "/": application data of the user is
// $XDG_CONFIG_HOME, local application data $XDG_DATA_HOME, common application data the first
// entry of $XDG_DATA_DIRS; documents and desktop as XDG names them. Empty for other identifiers.
QString GetSpecialFolder(int FolderId);
