/*
 * Runs the commands that update packages bring in their control files in the program folder.
 * RunPackageCommands takes the files one at a time, has ReadPackageCommand turn each into a
 * program with arguments, and lets RunPackageCommand run it to its end before the next begins. The
 * file on disk is the record of a command still due, which HasPendingPackageCommand looks for, so
 * it is deleted only after its command has ended.
 */
#include "updates/PackageCommands.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

bool ReadPackageCommand(const QString& ControlFile, const QString& ProgramFolder, TPackageCommand& Command)
{
    const TIniFile Ini(ControlFile);
    const QString Text = Ini.ReadString(u"Package"_s, u"RunCommand"_s, {}).trimmed();
    if (Text.isEmpty())
        return false;
    const qsizetype Blank = Text.indexOf(u' ');
    const QString Program = Blank < 0 ? Text : Text.left(Blank);
    Command.Program = QFileInfo(Program).isAbsolute() ? Program : QDir(ProgramFolder).filePath(Program);
    // With "tools/setup -a "b c"" the blank is at 11: the program is "tools/setup" below
    // ProgramFolder, the arguments are "-a" and "b c".
    Command.Arguments = Blank < 0 ? QStringList() : QProcess::splitCommand(Text.mid(Blank + 1).trimmed());
    Command.Silent = Ini.ReadString(u"Package"_s, u"RunMode"_s, u"Interactive"_s) == u"Silent"_s;
    return true;
}

void RunPackageCommand(const TPackageCommand& Command)
{
    QProcess Process;
    Process.setProgram(Command.Program);
    Process.setArguments(Command.Arguments);
    Process.setWorkingDirectory(QFileInfo(Command.Program).path());
    Process.setProcessChannelMode(QProcess::ForwardedChannels);
    Process.start();
    if (!Process.waitForStarted(-1))
        throw Exception(Format(u"Unable to execute %s", Command.Program));
    Process.waitForFinished(-1);
    // Tested before the exit code, which means something only after a normal exit.
    if (Process.exitStatus() != QProcess::NormalExit)
        throw Exception(Format(u"Opdateringens program \"%s\" gik ned", Command.Program));
    if (Process.exitCode() != 0)
        throw Exception(Format(u"Opdateringens program \"%s\" sluttede med koden %d", Command.Program,
                               Process.exitCode()));
}

void RunPackageCommands(const QString& ProgramFolder, QStringList ControlFiles)
{
    const QDir Folder(ProgramFolder);
    ControlFiles.sort();
    for (qsizetype Index = 0; Index < ControlFiles.size(); ++Index) {
        const QString ControlFile = Folder.filePath(ControlFiles[Index]);
        try {
            TPackageCommand Command;
            // A control file without a command is not an error; it is just deleted below.
            if (ReadPackageCommand(ControlFile, ProgramFolder, Command))
                RunPackageCommand(Command);
        } catch (...) {
            // The update has failed and is offered again whole: the later packages' control
            // files go with it, so that nothing runs their commands apart from it.
            for (const QString& Name : ControlFiles.mid(Index))
                QFile::remove(Folder.filePath(Name));
            throw;
        }
        QFile::remove(ControlFile);
    }
}

bool HasPendingPackageCommand(const QString& ProgramFolder)
{
    return !QDir(ProgramFolder).entryList({u"*.package.ini"_s}, QDir::Files | QDir::Hidden).isEmpty();
}
