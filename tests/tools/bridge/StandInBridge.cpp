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
    FProcess.start(ProgramPath(), QStringList{u"/PipeName="_s + PipeName} + ExtraArguments);
    EXPECT_TRUE(FProcess.waitForStarted(5000)) << FProcess.errorString().toStdString();
    EXPECT_TRUE(FClient.WaitForServer(10000)) << "the stand-in did not open its pipe";
}

TStandInBridge::~TStandInBridge()
{
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000)) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
}

QByteArray TStandInBridge::Request(const QString& Method, const QStringList& Args, int Timeout) const
{
    TRemoteCall Call;
    BuildRemoteCall(Call, Method, Args);
    return FClient.Request(FormatRemoteRequest(Call), Timeout);
}
