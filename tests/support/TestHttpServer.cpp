#include "support/TestHttpServer.h"

#include "support/TestServerProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <stdexcept>

using namespace Qt::StringLiterals;

TTestHttpServer::TTestHttpServer()
{
    FPort = StartTestServer(FProcess, u"python3"_s, QStringLiteral(QUORVA_TEST_HTTP_SERVER),
                            {FRoot.path(), FLogDir.filePath(u"requests.log"_s)});
}

TTestHttpServer::~TTestHttpServer()
{
    FProcess.kill();
    FProcess.waitForFinished(5000);
}

QString TTestHttpServer::Url(const QString& Path) const
{
    return u"http://127.0.0.1:"_s + QString::number(FPort) + Path;
}

void TTestHttpServer::AddFile(const QString& Name, const QByteArray& Content) const
{
    const QString Path = FRoot.filePath(Name);
    QDir().mkpath(QFileInfo(Path).path());
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Content) != Content.size())
        throw std::runtime_error("a file of the test HTTP server could not be written");
}

QList<QJsonObject> TTestHttpServer::Requests() const
{
    QList<QJsonObject> Result;
    QFile Log(FLogDir.filePath(u"requests.log"_s));
    if (!Log.open(QIODevice::ReadOnly))
        return Result;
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
