#include "platform/net/NetClient.h"

#include "support/TestHttpServer.h"

#include <QBuffer>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class NetClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Server.AddFile(u"list.upd"_s, Body);
        Server.AddFile(u"cut.upd.cut"_s, Body);
    }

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
    EXPECT_THROW(Fetch(Request(u"/redirect?to="_s + Server.Url(u"/list.upd"_s))), ENetError);
    TNetRequest Limited = Request(u"/list.upd"_s);
    Limited.MaxBytes = 1000;
    EXPECT_THROW(Fetch(Limited), ENetError);
    TNetRequest Cancelled = Request(u"/list.upd"_s);
    Cancelled.Progress = [](qint64, qint64) {
        return false;
    };
    EXPECT_THROW(Fetch(Cancelled), ENetCancelled);
    TNetRequest Refused;
    Refused.Url = u"http://127.0.0.1:1/x"_s;
    EXPECT_THROW(Fetch(Refused), ENetError);
}

TEST_F(NetClientTest, TheProxyIsTheRequestsNeverTheEnvironments)
{
    TTestHttpServer Proxy;
    Proxy.AddFile(u"list.upd"_s, "through the proxy");
    qputenv("http_proxy", Proxy.Url().toUtf8());
    qputenv("HTTP_PROXY", Proxy.Url().toUtf8());
    EXPECT_EQ(Fetch(Request(u"/list.upd"_s)), Body);
    EXPECT_TRUE(Proxy.Requests().isEmpty());
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");

    TNetRequest Proxied = Request(u"/list.upd"_s);
    Proxied.Proxy = {u"127.0.0.1"_s, Proxy.Port(), u"user"_s, u"secret"_s};
    EXPECT_EQ(Fetch(Proxied), "through the proxy");
    ASSERT_EQ(Proxy.Requests().size(), 1);
    const QJsonObject Seen = Proxy.Requests()[0];
    EXPECT_TRUE(Seen[u"proxy"_s].toBool());
    EXPECT_EQ(Seen[u"target"_s].toString(), Server.Url(u"/list.upd"_s));
    EXPECT_EQ(Seen[u"headers"_s].toObject()[u"Proxy-Authorization"_s].toString(),
              u"Basic "_s + QString::fromLatin1(QByteArray("user:secret").toBase64()));
    EXPECT_EQ(Server.Requests().size(), 1);
}

} // namespace
