/*
 * Runs the FTP test server as a child process for the object's lifetime and learns its port from
 * the process itself.
 */
#include "support/TestFtpServer.h"

#include "support/TestServerProcess.h"

using namespace Qt::StringLiterals;

TTestFtpServer::TTestFtpServer(const QString& User, const QString& Password, bool Cut)
{
    QStringList Arguments{FRoot.path(), User, Password};
    if (Cut)
        Arguments << u"cut"_s;
    // The Debian interpreter, which has python3-pyftpdlib.
    FPort =
        StartTestServer(FProcess, u"/usr/bin/python3"_s, QStringLiteral(QUORVA_TEST_FTP_SERVER), Arguments);
}

TTestFtpServer::~TTestFtpServer()
{
    FProcess.kill();
    // Waits for the child's end before FRoot removes its folder.
    FProcess.waitForFinished(5000);
}
