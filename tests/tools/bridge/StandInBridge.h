#pragma once

#include "foundation/Pipes.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// The stand-in bridge program run by a test under a pipe name of the test's choice; ended
// when the object goes.
class TStandInBridge
{
public:
    explicit TStandInBridge(const QString& PipeName, const QStringList& ExtraArguments = {});
    ~TStandInBridge();

    // Path of the stand-in beside the test program.
    static QString ProgramPath();

    bool IsRunning() const { return FProcess.state() == QProcess::Running; }
    qint64 ProcessId() const { return FProcess.processId(); }
    // The response to Method(Args) as sent by the bridge client, raw.
    QByteArray Request(const QString& Method, const QStringList& Args, int Timeout = 20000) const;

private:
    QProcess FProcess;
    TPipeClient FClient;
};
