#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The python3 test server of TestHttpServer.py on 127.0.0.1, serving the files of Root() and
// recording every request; it ends with the object. Given a certificate and its key (PEM
// files), it speaks https.
class TTestHttpServer
{
public:
    TTestHttpServer();
    TTestHttpServer(const QString& CertificateFile, const QString& KeyFile);
    ~TTestHttpServer();

    // The folder whose files the server answers with.
    QString Root() const { return FRoot.path(); }
    int Port() const { return FPort; }
    // "http://127.0.0.1:<port>" (https with a certificate) followed by Path.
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
    bool FSecure = false;
};

// Makes a self-signed certificate for SubjectAltName ("IP:127.0.0.1", "DNS:name") with openssl:
// Name.pem and its key Name.key in Folder. Raises std::runtime_error when openssl fails.
void MakeTestCertificate(const QString& Folder, const QString& Name, const QString& SubjectAltName);
