#pragma once

#include <QByteArray>
#include <QString>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// A shop's side of the gateway's pipe with nothing of ours: one request over a plain Unix
// socket, framed with two bytes of length (big-endian), and the answer; empty when the
// connection or the answer fails.
inline QByteArray SocketRequest(const QString& Path, const QByteArray& Request)
{
    const int Socket = socket(AF_UNIX, SOCK_STREAM, 0);
    if (Socket < 0)
        return {};
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const QByteArray Native = Path.toLocal8Bit();
    std::strncpy(Address.sun_path, Native.constData(), sizeof Address.sun_path - 1);
    auto Exchange = [&]() -> QByteArray {
        if (connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0)
            return {};
        QByteArray Frame;
        Frame.append(char(Request.size() >> 8)).append(char(Request.size() & 0xFF)).append(Request);
        if (write(Socket, Frame.constData(), size_t(Frame.size())) != Frame.size())
            return {};
        auto ReadAll = [Socket](char* Data, size_t Size) {
            size_t Done = 0;
            while (Done < Size) {
                const ssize_t Read = read(Socket, Data + Done, Size - Done);
                if (Read <= 0)
                    return false;
                Done += size_t(Read);
            }
            return true;
        };
        unsigned char Header[2];
        if (!ReadAll(reinterpret_cast<char*>(Header), 2))
            return {};
        QByteArray Answer(Header[0] << 8 | Header[1], Qt::Uninitialized);
        if (!ReadAll(Answer.data(), size_t(Answer.size())))
            return {};
        return Answer;
    };
    const QByteArray Answer = Exchange();
    close(Socket);
    return Answer;
}
