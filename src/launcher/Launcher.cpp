#include "launcher/Launcher.h"

#include "foundation/AppValues.h"
#include "foundation/ShellUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

QString LauncherCommandLine(const QStringList& Arguments)
{
    QString Text;
    for (const QString& Argument : Arguments) {
        if (!Text.isEmpty())
            Text += u' ';
        Text += Argument;
    }
    return Text;
}

QString LauncherProductName(const QString& LauncherPath)
{
    const QFileInfo Launcher(LauncherPath);
    const QString Name =
        ReadIniProductName(Launcher.path() + u'/' + Launcher.completeBaseName() + u".ini"_s);
    return Name.isEmpty() ? Launcher.completeBaseName() : Name;
}

QStringList LauncherCandidateFolders(const QString& LauncherFolder, const QString& ProductName)
{
    const QString SubFolder = MakerName() + u'/' + ProductName + u" 1.6/"_s;
    QString Own = LauncherFolder;
    if (!Own.endsWith(u'/'))
        Own += u'/';
    QStringList Folders{Own};
    for (const int Id : {CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA})
        Folders << GetSpecialFolder(Id) + SubFolder;
    return Folders;
}

void ApplyPendingUpdate(const QString& File)
{
    const QByteArray Pending = QFile::encodeName(File + u".update"_s);
    // Only a program that can start takes the old one's place: a replacement that is no
    // regular file, or that this user cannot execute, leaves the old program to start.
    struct stat Info
    {
    };
    if (::lstat(Pending.constData(), &Info) != 0 || !S_ISREG(Info.st_mode) ||
        ::access(Pending.constData(), X_OK) != 0)
        return;
    // rename(2) replaces File in one step: there is never a moment without a program, and a
    // refused rename leaves the old one to start.
    std::rename(Pending.constData(), QFile::encodeName(File).constData());
}

bool StartMainProgram(const QString& Folder, const QString& ProductName, const QString& Argument,
                      QStringList& Errors)
{
    const QString File = Folder + ProductName + u".bin"_s;
    ApplyPendingUpdate(File);
    if (!QFileInfo(File).isFile()) {
        Errors << u"File not found: \r"_s + QFileInfo(File).absoluteFilePath();
        return false;
    }
    if (!QProcess::startDetached(File, {Argument})) {
        Errors << Format(u"Unable to execute %s", File);
        return false;
    }
    return true;
}

void RunLauncher(const QString& LauncherPath, const QStringList& Arguments)
{
    const QString ProductName = LauncherProductName(LauncherPath);
    const QString Argument = LauncherCommandLine(Arguments);
    QStringList Errors;
    for (const QString& Folder : LauncherCandidateFolders(QFileInfo(LauncherPath).path(), ProductName))
        if (StartMainProgram(Folder, ProductName, Argument, Errors))
            return;
    throw Exception(Errors.join(u'\r'));
}
