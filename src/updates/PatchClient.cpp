#include "updates/PatchClient.h"

#include "foundation/ShellUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

TPatchClient::TPatchClient(QString ServiceUrl, QString ProgramPath, QString DatabaseFileName, int Wait)
    : FServiceUrl(std::move(ServiceUrl))
    , FProgramPath(std::move(ProgramPath))
    , FDatabaseFileName(std::move(DatabaseFileName))
    , FWait(Wait)
{
}

int TPatchClient::Run(const QStringList& Operation, bool Printed, int Wait) const
{
    QProcess Process;
    Process.setProgram(FProgramPath);
    Process.setArguments(QStringList{u"/u="_s + FServiceUrl, u"/x=Henter;Sender;Udpakker;Opdaterer"_s,
                                     u"/f="_s + FDatabaseFileName} +
                         Operation);
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A session and so a process group of its own, which holds whatever the program starts:
    // ending the program alone would leave those with the catalogue's lock and its journal.
    Process.setChildProcessModifier([] { ::setsid(); });
    Process.start();
    if (!Process.waitForStarted(-1))
        throw Exception(Format(u"Unable to execute %s", FProgramPath));
    if (!Process.waitForFinished(Wait)) {
        // Until it is waited for, the program's id names its group and no other.
        ::kill(-pid_t(Process.processId()), SIGKILL);
        Process.kill();
        Process.waitForFinished(-1);
        return -1;
    }
    if (Process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (Printed) {
        bool Ok = false;
        const int Answer = Process.readAllStandardOutput().trimmed().split('\n').last().trimmed().toInt(&Ok);
        if (Ok)
            return Answer;
    }
    return Process.exitCode();
}

int TPatchClient::GetFirstPatchId() const
{
    return Run({u"/o=GetFirstPatchId"_s}, true, FWait);
}

int TPatchClient::GetLastPatchId() const
{
    return Run({u"/o=GetLastPatchId"_s}, true, FWait);
}

bool TPatchClient::DownloadFile(const QString& TargetPath) const
{
    return Run({u"/o=DownloadFile"_s, u"/t="_s + TargetPath}) == 0;
}

bool TPatchClient::DownloadAndApplyPatch(int Id, const QString& TargetPath) const
{
    return Run({u"/o=DownloadAndApplyPatch"_s, u"/i="_s + QString::number(Id), u"/p="_s + PatchFileName(),
                u"/t="_s + TargetPath},
               false, FWait) == 0;
}

QString TPatchClient::PatchFileName() const
{
    return GetTempFolder() + FDatabaseFileName + u".patch"_s;
}
