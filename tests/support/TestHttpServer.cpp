/*
 * Runs an HTTP or HTTPS server as a child process and makes its request log readable to tests.
 * Files go in through the served folder; requests come back through a log in a second folder,
 * which is read anew at each query. MakeTestCertificate supplies the files that switch the server
 * to HTTPS.
 */
#include "support/TestHttpServer.h"

#include "support/TestServerProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

#include <stdexcept>

using namespace Qt::StringLiterals;

// The empty certificate name leaves FSecure false, so the server gets no certificate arguments.
TTestHttpServer::TTestHttpServer()
    : TTestHttpServer(QString(), QString())
{
}

TTestHttpServer::TTestHttpServer(const QString& CertificateFile, const QString& KeyFile)
    : FSecure(!CertificateFile.isEmpty())
{
    // The log lies in a folder of its own, so it does not mix with the files of Root().
    QStringList Arguments{FRoot.path(), FLogDir.filePath(u"requests.log"_s)};
    if (FSecure)
        Arguments << CertificateFile << KeyFile;
    FPort = StartTestServer(FProcess, u"python3"_s, QStringLiteral(QUORVA_TEST_HTTP_SERVER), Arguments);
}

TTestHttpServer::~TTestHttpServer()
{
    FProcess.kill();
    FProcess.waitForFinished(5000);
}

QString TTestHttpServer::Url(const QString& Path) const
{
    return (FSecure ? u"https://127.0.0.1:"_s : u"http://127.0.0.1:"_s) + QString::number(FPort) + Path;
}

void TTestHttpServer::AddFile(const QString& Name, const QByteArray& Content) const
{
    const QString Path = FRoot.filePath(Name);
    // Name may hold subfolders: "a/b.txt" first makes the folder a.
    QDir().mkpath(QFileInfo(Path).path());
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Content) != Content.size())
        throw std::runtime_error("a file of the test HTTP server could not be written");
}

QList<QJsonObject> TTestHttpServer::Requests() const
{
    QList<QJsonObject> Result;
    QFile Log(FLogDir.filePath(u"requests.log"_s));
    // A log that cannot be opened counts as no requests.
    if (!Log.open(QIODevice::ReadOnly))
        return Result;
    // A closing newline leaves an empty last piece, which is skipped.
    for (const QByteArray& Line : Log.readAll().split('\n'))
        if (!Line.isEmpty())
            Result << QJsonDocument::fromJson(Line).object();
    return Result;
}

QStringList TTestHttpServer::Targets() const
{
    QStringList Result;
    for (const QJsonObject& Request : Requests())
        Result << Request.value(u"target"_s).toString();
    return Result;
}

void MakeTestCertificate(const QString& Folder, const QString& Name, const QString& SubjectAltName)
{
    const QDir Place(Folder);
    QProcess OpenSsl;
    // Merged, so that the exception's text also holds what openssl writes to standard error.
    OpenSsl.setProcessChannelMode(QProcess::MergedChannels);
    OpenSsl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                   u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-days"_s, u"2"_s, u"-subj"_s,
                   u"/CN=Quorva test"_s, u"-addext"_s, u"subjectAltName="_s + SubjectAltName, u"-keyout"_s,
                   Place.filePath(Name + u".key"_s), u"-out"_s, Place.filePath(Name + u".pem"_s)});
    // waitForFinished is also false when openssl could not be started.
    if (!OpenSsl.waitForFinished(30000) || OpenSsl.exitStatus() != QProcess::NormalExit ||
        OpenSsl.exitCode() != 0)
        throw std::runtime_error("openssl could not make a test certificate: " +
                                 OpenSsl.readAll().toStdString());
}
