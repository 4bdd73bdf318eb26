#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The pyftpdlib test server of TestFtpServer.py on 127.0.0.1: it takes the uploads of one
// account into Root(), or with Cut drops the connection when an upload begins. It ends with
// the object.
class TTestFtpServer
{
public:
    TTestFtpServer(const QString& User, const QString& Password, bool Cut = false);
    ~TTestFtpServer();

    QString Root() const { return FRoot.path(); }
    int Port() const { return FPort; }

private:
    QTemporaryDir FRoot;
    QProcess FProcess;
    int FPort = 0;
};
