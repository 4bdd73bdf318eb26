#include "tools/bridge/StandInBridge.h"

#include "foundation/Remoting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

QString TStandInBridge::ProgramPath()
{
    return QStringLiteral(TEST_BIN_DIR) + u"/Quorva.Bridge"_s;
}

TStandInBridge::TStandInBridge(const QString& PipeName, const QStringList& ExtraArguments)
    : FClient(PipeName)
{
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The stand-in runs as on a Danish desktop, where the C library writes a decimal comma.
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL would override LC_NUMERIC.
    Environment.remove(u"LC_ALL"_s);
    Environment.insert(u"LC_NUMERIC"_s, u"da_DK.UTF-8"_s);
    FProcess.setProcessEnvironment(Environment);
    FProcess.start(ProgramPath(), QStringList{u"/PipeName="_s + PipeName} + ExtraArguments);
    EXPECT_TRUE(FProcess.waitForStarted(5000)) << FProcess.errorString().toStdString();
    EXPECT_TRUE(FClient.WaitForServer(10000)) << "the stand-in did not open its pipe";
}

TStandInBridge::~TStandInBridge()
{
    FProcess.terminate();
    // A process that does not end on the terminate signal within 5 seconds, such as a frozen one,
    // is killed.
    if (!FProcess.waitForFinished(5000)) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
}

QByteArray TStandInBridge::Request(const QString& Method, const QStringList& Args, int Timeout) const
{
    // Builds the request with the functions of Remoting.h and leaves the answer unparsed.
    TRemoteCall Call;
    BuildRemoteCall(Call, Method, Args);
    return FClient.Request(FormatRemoteRequest(Call), Timeout);
}
