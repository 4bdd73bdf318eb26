/*
 * Launches a server script and waits for the port it prints.
 */
#include "support/TestServerProcess.h"

#include <QElapsedTimer>

#include <stdexcept>

int StartTestServer(QProcess& Process, const QString& Interpreter, const QString& Script,
                    const QStringList& Arguments)
{
    // Only standard error is passed through; standard output stays readable here for the port.
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Process.start(Interpreter, QStringList{Script} + Arguments);
    // A busy machine may take a while to start python.
    if (!Process.waitForStarted(60000))
        throw std::runtime_error("a test server did not start: " + Script.toStdString());
    QElapsedTimer Waited;
    Waited.start();
    // Ends with a whole line, with the process's exit or after about 60 seconds; without a number
    // the conversion below fails.
    while (!Process.canReadLine() && Process.state() == QProcess::Running && Waited.elapsed() < 60000)
        Process.waitForReadyRead(1000);
    bool Ok = false;
    const int Port = QString::fromLatin1(Process.readLine()).trimmed().toInt(&Ok);
    if (!Ok)
        throw std::runtime_error("a test server gave no port: " + Script.toStdString());
    return Port;
}
