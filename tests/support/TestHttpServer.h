#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The python3 test server of TestHttpServer.py on 127.0.0.1, serving the files of Root() and
// recording every request; it ends with the object.
class TTestHttpServer
{
public:
    TTestHttpServer();
    ~TTestHttpServer();

    // The folder whose files the server answers with.
    QString Root() const { return FRoot.path(); }
    int Port() const { return FPort; }
    // "http://127.0.0.1:<port>" followed by Path.
    QString Url(const QString& Path = {}) const;
    // Writes a file below Root().
    void AddFile(const QString& Name, const QByteArray& Content) const;
    // The requests so far, oldest first: "method", "target", "proxy" and "headers" (an object).
    QList<QJsonObject> Requests() const;
    // The targets of Requests().
    QStringList Targets() const;

private:
    QTemporaryDir FRoot;
    QTemporaryDir FLogDir;
    QProcess FProcess;
    int FPort = 0;
};
