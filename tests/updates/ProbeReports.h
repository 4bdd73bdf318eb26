#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A Unix socket the probe programs report to; each report is one connection.
class TProbeReports
{
public:
    explicit TProbeReports(const QString& Path)
    {
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        const QByteArray Name = QFile::encodeName(Path);
        std::memcpy(Address.sun_path, Name.constData(), size_t(Name.size()));
        EXPECT_EQ(bind(FSocket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
        EXPECT_EQ(listen(FSocket, 4), 0);
    }
    ~TProbeReports() { close(FSocket); }

    // The lines of the next report; empty when none came within the time-out. A program that
    // runs in the background is waited for here, without polling its traces.
    QStringList Next(int TimeoutMs = 30000) const
    {
        pollfd Wait{FSocket, POLLIN, 0};
        if (poll(&Wait, 1, TimeoutMs) != 1)
            return {};
        const int Peer = accept(FSocket, nullptr, nullptr);
        QByteArray Text;
        char Buffer[4096];
        for (pollfd Data{Peer, POLLIN, 0}; poll(&Data, 1, TimeoutMs) == 1;) {
            const ssize_t Count = read(Peer, Buffer, sizeof Buffer);
            if (Count <= 0)
                break;
            Text.append(Buffer, Count);
        }
        close(Peer);
        return QString::fromUtf8(Text).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    int FSocket = socket(AF_UNIX, SOCK_STREAM, 0);
};
