/*
 * Exercises TNetClient against small servers on the local machine: downloads over HTTP with
 * limits, redirects, timeouts and proxies, and uploads over FTP. A test fills in a TNetRequest,
 * runs it, and compares both the outcome and what the server recorded. Failures are expected as
 * ENetError, and a stop asked for by the progress callback as ENetCancelled. Ports that never
 * answer or are closed stand in for broken servers.
 */
#include "platform/net/NetClient.h"

#include "support/SilentPort.h"
#include "support/TestFtpServer.h"
#include "support/TestHttpServer.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class NetClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Server.AddFile(u"list.upd"_s, Body);
        // This file is asked for as /cut.upd and is used for the transfer that breaks off early.
        Server.AddFile(u"cut.upd.cut"_s, Body);
    }

    // Downloads into memory through the overload that writes to a device. Errors pass through to
    // the caller as exceptions.
    QByteArray Fetch(TNetRequest Request)
    {
        QBuffer Sink;
        Sink.open(QIODevice::WriteOnly);
        TNetClient::Get(Request, Sink);
        return Sink.data();
    }

    TNetRequest Request(const QString& Path) const
    {
        TNetRequest Result;
        Result.Url = Server.Url(Path);
        return Result;
    }

    TTestHttpServer Server;
    // The body is 100003 bytes long, well above the limit of 1000 used below, and its different
    // ending makes a lost tail visible.
    const QByteArray Body = QByteArray(100000, 'x') + "end";
};

TEST_F(NetClientTest, GetsTheBodyWithTheRequestsHeaders)
{
    TNetRequest Get = Request(u"/list.upd"_s);
    Get.Headers << "Accept: text/html, */*";
    Get.UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
    qint64 Last = 0;
    Get.Progress = [&Last](qint64 Done, qint64) {
        Last = Done;
        // The callback decides whether the transfer goes on, and true means continue. Its last
        // call must have reported the full size.
        return true;
    };
    EXPECT_EQ(Fetch(Get), Body);
    EXPECT_EQ(Last, Body.size());
    ASSERT_EQ(Server.Requests().size(), 1);
    const QJsonObject Headers = Server.Requests()[0][u"headers"_s].toObject();
    EXPECT_EQ(Headers[u"Accept"_s].toString(), u"text/html, */*"_s);
    EXPECT_EQ(Headers[u"User-Agent"_s].toString(), u"Mozilla/3.0 (compatible; Indy Library)"_s);
}

TEST_F(NetClientTest, FailuresAreErrors)
{
    // Caught by hand because the status and the message are to be checked too, which EXPECT_THROW
    // would not allow.
    try {
        Fetch(Request(u"/missing.zip"_s));
        FAIL() << "a 404 passed";
    } catch (const ENetError& Error) {
        EXPECT_EQ(Error.Status(), 404);
        EXPECT_TRUE(Error.Message().contains(u"404"_s)) << Error.what();
    }
    // A body shorter than its announced length, a redirect to plain http, a body over the
    // limit, and a cancel.
    EXPECT_THROW(Fetch(Request(u"/cut.upd"_s)), ENetError);
    // Redirects to plain http are refused unless the request allows them, even though this request
    // itself started with http.
    EXPECT_THROW(Fetch(Request(u"/redirect?to="_s + Server.Url(u"/list.upd"_s))), ENetError);
    TNetRequest Limited = Request(u"/list.upd"_s);
    Limited.MaxBytes = 1000;
    EXPECT_THROW(Fetch(Limited), ENetError);
    TNetRequest Cancelled = Request(u"/list.upd"_s);
    // Returning false stops the transfer. This gives an exception type of its own, so a caller can
    // tell a cancel from a failure.
    Cancelled.Progress = [](qint64, qint64) {
        return false;
    };
    EXPECT_THROW(Fetch(Cancelled), ENetCancelled);
    TNetRequest Refused;
    // Nothing is expected to listen on port 1, so the connection itself fails and there is no HTTP
    // status.
    Refused.Url = u"http://127.0.0.1:1/x"_s;
    EXPECT_THROW(Fetch(Refused), ENetError);
}

TEST_F(NetClientTest, ARequestMayAllowRedirectsToHttpButToNoOtherScheme)
{
    const QString LocalFile = QUrl::fromLocalFile(QDir(Server.Root()).filePath(u"list.upd"_s)).toString();
    // One target that the request allows and two that it must refuse: a local file and an FTP
    // address. Otherwise a server could direct the client to files on its own machine.
    const QString Targets[] = {Server.Url(u"/list.upd"_s), LocalFile, u"ftp://127.0.0.1:1/list.upd"_s};
    for (const QString& Target : Targets) {
        // The target is itself an address inside a query, so its special characters have to be
        // encoded.
        TNetRequest Redirected =
            Request(u"/redirect?to="_s + QString::fromUtf8(QUrl::toPercentEncoding(Target)));
        Redirected.RedirectToHttp = true;
        if (Target.startsWith(u"http:")) {
            QString Reached;
            EXPECT_EQ(TNetClient::Get(Redirected, &Reached), Body);
            EXPECT_EQ(Reached, Target) << "the address the body came from";
        } else {
            EXPECT_THROW(Fetch(Redirected), ENetError) << Target.toStdString();
        }
    }
}

TEST_F(NetClientTest, ATransferGivesUpAfterItsTimeout)
{
    TSilentPort Silent;
    TNetRequest Stalled;
    Stalled.Url = u"http://127.0.0.1:%1/side.html"_s.arg(Silent.Port());
    // The port is silent, so nothing but this limit of 0.3 seconds can end the call soon. The
    // bound of 3 seconds leaves room for a slow machine.
    Stalled.TimeoutMilliseconds = 300;
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_THROW(TNetClient::Get(Stalled), ENetError);
    EXPECT_LT(Clock.elapsed(), 3000) << "the stall guard of a minute must not decide";
    // A limit that is not reached must not disturb a normal transfer.
    TNetRequest InTime = Request(u"/list.upd"_s);
    InTime.TimeoutMilliseconds = 5000;
    EXPECT_EQ(TNetClient::Get(InTime), Body);
}

TEST_F(NetClientTest, TheProxyIsTheRequestsNeverTheEnvironments)
{
    TTestHttpServer Proxy;
    Proxy.AddFile(u"list.upd"_s, "through the proxy");
    // Both spellings are set, as programs differ in which one they honour. They apply to the whole
    // process and are removed again before the next part.
    qputenv("http_proxy", Proxy.Url().toUtf8());
    qputenv("HTTP_PROXY", Proxy.Url().toUtf8());
    EXPECT_EQ(Fetch(Request(u"/list.upd"_s)), Body);
    // The first download must have gone straight to the server, although the variables named a
    // proxy.
    EXPECT_TRUE(Proxy.Requests().isEmpty());
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");

    // Now the proxy is part of the request. It has other content under the same name, so the body
    // tells which of the two answered.
    TNetRequest Proxied = Request(u"/list.upd"_s);
    Proxied.Proxy = {u"127.0.0.1"_s, Proxy.Port(), u"user"_s, u"secret"_s};
    EXPECT_EQ(Fetch(Proxied), "through the proxy");
    ASSERT_EQ(Proxy.Requests().size(), 1);
    const QJsonObject Seen = Proxy.Requests()[0];
    EXPECT_TRUE(Seen[u"proxy"_s].toBool());
    // A proxy is given the full address as target, not just the path. The login goes along as
    // Basic authentication, which is the name and password joined by a colon in Base64.
    EXPECT_EQ(Seen[u"target"_s].toString(), Server.Url(u"/list.upd"_s));
    EXPECT_EQ(Seen[u"headers"_s].toObject()[u"Proxy-Authorization"_s].toString(),
              u"Basic "_s + QString::fromLatin1(QByteArray("user:secret").toBase64()));
    // Still the one request from the first half, so the proxied download did not reach the server
    // as well.
    EXPECT_EQ(Server.Requests().size(), 1);
}

class FtpUploadTest : public ::testing::Test
{
protected:
    TNetRequest Request(int Port, const QString& Password = u"abcde"_s) const
    {
        TNetRequest Result;
        Result.Url = u"ftp://127.0.0.1:%1/Dovrik.20261216120000"_s.arg(Port);
        Result.UserName = u"upload"_s;
        Result.Password = Password;
        // Short limits keep the cases with a silent or broken server from holding up the run.
        Result.ConnectTimeoutSeconds = 5;
        Result.StallSeconds = 1;
        return Result;
    }
    // The failure's message, or "<none>" when the upload went through.
    static QString Failure(const TNetRequest& Request, const QByteArray& Data)
    {
        QBuffer Source;
        Source.setData(Data);
        Source.open(QIODevice::ReadOnly);
        // Turns the exception into a text, so a table of cases can compare messages. The success
        // value is one that no real message would equal.
        try {
            TNetClient::Upload(Request, Source);
            return u"<none>"_s;
        } catch (const ENetError& Error) {
            return Error.Message();
        }
    }

    // The line ends are there on purpose: a transfer in text mode could change them, and the file
    // would no longer be equal. In all it is 300007 bytes.
    const QByteArray Data = QByteArray(300000, 'x') + "\r\nend\r\n";
};

TEST_F(FtpUploadTest, TheFileArrivesWholeUnderItsNameWithProgressToTheEnd)
{
    TTestFtpServer Server(u"upload"_s, u"abcde"_s);
    TNetRequest Upload = Request(Server.Port());
    // Starting at -1 distinguishes a callback that never ran from one that reported 0.
    qint64 Last = -1;
    qint64 Total = -1;
    Upload.Progress = [&](qint64 Done, qint64 Expected) {
        Last = Done;
        Total = Expected;
        return true;
    };
    EXPECT_EQ(Failure(Upload, Data), u"<none>"_s);
    QFile Arrived(QDir(Server.Root()).filePath(u"Dovrik.20261216120000"_s));
    ASSERT_TRUE(Arrived.open(QIODevice::ReadOnly));
    EXPECT_EQ(Arrived.readAll(), Data);
    EXPECT_EQ(Last, Data.size());
    EXPECT_EQ(Total, Data.size());
}

TEST_F(FtpUploadTest, FailuresReportWithoutTheLogin)
{
    // An unusual word, so that finding it in a message can only mean that the password was given
    // away.
    const QString Password = u"qwzyx"_s;
    // This server expects another password and therefore rejects the login. The one below accepts
    // it and then cuts the connection.
    TTestFtpServer Server(u"upload"_s, u"abcde"_s);
    TTestFtpServer Cutting(u"upload"_s, Password, true);
    TSilentPort Silent;
    TSilentPort Closed;
    // Opening a port and closing it again yields a number on which nothing listens any more.
    Closed.Close();
    struct TCase
    {
        const char* What;
        TNetRequest Request;
        QString Expected;
    } Cases[] = {
        {"wrong password", Request(Server.Port(), Password), u"afviste brugernavn eller adgangskode"_s},
        {"cut connection", Request(Cutting.Port(), Password), u"kunne ikke sendes"_s},
        {"silent server", Request(Silent.Port(), Password), u"kunne ikke sendes"_s},
        {"closed port", Request(Closed.Port(), Password), u"kunne ikke sendes"_s},
    };
    for (const TCase& Case : Cases) {
        const QString Message = Failure(Case.Request, Data);
        EXPECT_TRUE(Message.contains(Case.Expected)) << Case.What << ": " << Message.toStdString();
        // The message has to name the address, so the user can see which server failed, but not
        // the password.
        EXPECT_TRUE(Message.contains(Case.Request.Url)) << Case.What;
        EXPECT_FALSE(Message.contains(Password)) << Case.What;
    }
    // The server that refused the login must not have kept any file, not even an empty one.
    EXPECT_TRUE(QDir(Server.Root()).isEmpty());

    TNetRequest Cancelled = Request(Server.Port());
    // Goes on while nothing has been sent and stops at the first report of progress, so the cancel
    // falls in the middle of the upload.
    Cancelled.Progress = [](qint64 Done, qint64) {
        return Done == 0;
    };
    QBuffer Source;
    Source.setData(Data);
    Source.open(QIODevice::ReadOnly);
    EXPECT_THROW(TNetClient::Upload(Cancelled, Source), ENetCancelled);
}

} // namespace
