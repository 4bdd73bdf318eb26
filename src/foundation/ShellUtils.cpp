/*
 * Runs child processes and finds folders for the rest of the program. StartProcess is the common
 * way to start a child that is kept under control: ExecuteProgram waits on it and StartProgram
 * hands it to the caller, who can end it with KillProcess. Without waiting, ExecuteProgram
 * detaches the child instead. Folder functions return their path with a closing slash, so a file
 * name can be appended directly.
 */
#include "foundation/ShellUtils.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <unistd.h>

namespace {

void Prepare(QProcess& Process, const QString& Program, const QStringList& Arguments)
{
    Process.setProgram(Program);
    Process.setArguments(Arguments);
    Process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Nothing is ever written to a child: one that reads its input sees the end at once.
    Process.setStandardInputFile(QProcess::nullDevice());
}

// An empty path stays empty: a slash added to it would name the root folder.
QString WithSlash(QString Path)
{
    if (!Path.isEmpty() && !Path.endsWith(QLatin1Char('/')))
        Path += QLatin1Char('/');
    return Path;
}

} // namespace

// Params is appended as it stands, so arguments with blanks must already be quoted by the caller.
QString QuoteCommandLine(const QString& Program, const QString& Params)
{
    QString Result = QLatin1Char('"') + Program + QLatin1Char('"');
    if (!Params.isEmpty())
        Result += QLatin1Char(' ') + Params;
    return Result;
}

bool StartProcess(const QString& Program, const QStringList& Arguments, bool Hidden, TProcessInfo& Info)
{
    Q_UNUSED(Hidden);
    auto Process = std::make_unique<QProcess>();
    Prepare(*Process, Program, Arguments);
    Process->start();
    // Waits without a time limit. On failure Info is left untouched and the QProcess is destroyed
    // here.
    if (!Process->waitForStarted(-1))
        return false;
    Info.ProcessId = Process->processId();
    Info.Process = std::move(Process);
    return true;
}

unsigned ExecuteProgram(const QString& Program, const QStringList& Arguments, bool Wait, bool Hidden)
{
    if (!Wait) {
        QProcess Process;
        Prepare(Process, Program, Arguments);
        if (!Process.startDetached())
            throw Exception(Format(u"Unable to execute %s", Program));
        // Says only that the child was started; its own exit code is never seen.
        return 0;
    }
    TProcessInfo Info;
    if (!StartProcess(Program, Arguments, Hidden, Info))
        throw Exception(Format(u"Unable to execute %s", Program));
    Info.Process->waitForFinished(-1);
    // After a crash exitCode has no meaning, so a fixed code is returned in its place.
    if (Info.Process->exitStatus() == QProcess::CrashExit)
        return CrashExitCode;
    return static_cast<unsigned>(Info.Process->exitCode());
}

std::unique_ptr<QProcess> StartProgram(const QString& Program, const QStringList& Arguments, bool Hidden)
{
    TProcessInfo Info;
    // The result is not checked, because a failed start leaves Info.Process null and that null is
    // what the caller gets.
    StartProcess(Program, Arguments, Hidden, Info);
    return std::move(Info.Process);
}

void KillProcess(std::unique_ptr<QProcess>& Process)
{
    if (!Process)
        return;
    Process->kill();
    // Waits for the killed child to be gone before the QProcess object is destroyed.
    Process->waitForFinished(-1);
    Process.reset();
}

QString GetTempFolder()
{
    // QTemporaryDir makes the folder with mkdtemp: a name nobody can guess beforehand and the
    // mode 0700, so other users can neither read our files nor plant their own.
    static const QTemporaryDir Folder(QDir::tempPath() + QStringLiteral("/Quorva-XXXXXX"));
    // The folder is static: made on the first call, shared by all later ones and removed with its
    // contents at normal program end. If making it failed, every later call raises too.
    if (!Folder.isValid())
        throw Exception(Format(u"Unable to create a temporary folder in %s: %s", QDir::tempPath(),
                               Folder.errorString()));
    return WithSlash(Folder.path());
}

QString CreateTempFile()
{
    const QString Folder = GetTempFolder();
    QByteArray Template = QFile::encodeName(Folder + QStringLiteral("XXXXXX.tmp"));
    // Replaces the six X in Template in place; 4 is the length of the suffix .tmp that must stay.
    // The file exists, empty, when its name is returned.
    const int Handle = mkstemps(Template.data(), 4);
    if (Handle < 0)
        throw Exception(QStringLiteral("Error creating temporary file in ") + Folder);
    ::close(Handle);
    return QFile::decodeName(Template);
}

QString GetSpecialFolder(int FolderId)
{
    switch (FolderId) {
    case CSIDL_APPDATA:
        return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    case CSIDL_LOCAL_APPDATA:
        return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    case CSIDL_COMMON_APPDATA: {
        // Relative entries are to be ignored, as the XDG base directory rules say.
        const QStringList Dirs = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'));
        // The first absolute entry wins: share:/opt/share gives /opt/share/. An unset variable
        // splits into one empty entry, which is not absolute, so the default below is used.
        for (const QString& Dir : Dirs) {
            if (QDir::isAbsolutePath(Dir))
                return WithSlash(Dir);
        }
        return QStringLiteral("/usr/local/share/");
    }
    case CSIDL_PERSONAL:
        return WithSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    case CSIDL_DESKTOPDIRECTORY:
        return WithSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    }
    // An unknown id gives an empty string, not an exception.
    return {};
}
