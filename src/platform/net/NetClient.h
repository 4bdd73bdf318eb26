#pragma once

#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

// A proxy named by the program's settings; an empty host means none. The environment's proxy
// variables are never used: the settings decide alone.
struct TNetProxy
{
    QString Host;
    int Port = 80;
    QString UserName;
    QString Password;
};

// Progress of one transfer: the bytes moved so far (received by a download, sent by an upload)
// and the bytes expected (0 while unknown). Returning false cancels the transfer.
using TNetProgress = std::function<bool(qint64 Done, qint64 Total)>;

// What one transfer needs besides its data.
struct TNetRequest
{
    // Never carries credentials: error texts name it.
    QString Url;
    // The login; it reaches libcurl through its options only and is never part of a text.
    QString UserName;
    QString Password;
    TNetProxy Proxy;
    // Extra header lines, "Name: value".
    QList<QByteArray> Headers;
    QByteArray UserAgent;
    // The certificate authorities an https server's certificate must come from; empty for the
    // system's.
    QString CaFile;
    // Redirects may lead to plain http as well; otherwise only to https.
    bool RedirectToHttp = false;
    // A body longer than this fails the transfer; negative for no limit.
    qint64 MaxBytes = -1;
    // A body must say where it ends (a Content-Length, a chunked body's last chunk, or HTTP/2's
    // frames): one that merely ends when the server closes the connection fails the transfer,
    // since a cut one looks just like it.
    bool RequireDelimitedBody = false;
    TNetProgress Progress;
    int ConnectTimeoutSeconds = 30;
    // A server that sends or takes nothing for this long has gone: the transfer fails.
    int StallSeconds = 60;
    // The whole transfer fails when it takes longer than this; 0 for no limit.
    int TimeoutMilliseconds = 0;
};

// A transfer that failed: the server's answer (Status, the HTTP status), the connection or the
// place the data went to. The message is for the user.
class ENetError : public Exception
{
public:
    explicit ENetError(QString Message, int Status = 0);
    int Status() const { return FStatus; }

private:
    int FStatus;
};

// A transfer that its progress callback cancelled.
class ENetCancelled : public ENetError
{
public:
    ENetCancelled();
};

// Transfers over libcurl with the rules every caller shares: certificates and host names are
// verified, at most ten redirects are followed and only to https addresses (or http ones where
// the request allows them), a proxy comes only from the request, an HTTP status of 400 or more
// and a body shorter than announced are errors. Each transfer has a connection of its own,
// closed when it ends however it ends.
class TNetClient
{
public:
    // GET of Request.Url (http or https) into Sink, which gets the body only; raises ENetError.
    // Reached, when given, takes the address the body came from once redirects were followed;
    // Modified the time the server says the body last changed (invalid when it says none).
    static void Get(const TNetRequest& Request, QIODevice& Sink, QString* Reached = nullptr,
                    QDateTime* Modified = nullptr);
    // Get into memory.
    static QByteArray Get(const TNetRequest& Request, QString* Reached = nullptr,
                          QDateTime* Modified = nullptr);
    // FTP upload of everything Source holds to Request.Url (ftp, the remote file's full
    // address), with the request's login; raises ENetError (ENetCancelled when Progress
    // cancelled it).
    static void Upload(const TNetRequest& Request, QIODevice& Source);
};
