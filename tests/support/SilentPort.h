#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

// A socket listening on 127.0.0.1 that never accepts: the kernel takes the connection, and
// nothing ever answers. Closed, its port refuses connections.
class TSilentPort
{
public:
    TSilentPort()
    {
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Length = sizeof Address;
        EXPECT_EQ(bind(FSocket, reinterpret_cast<sockaddr*>(&Address), Length), 0);
        EXPECT_EQ(listen(FSocket, 4), 0);
        getsockname(FSocket, reinterpret_cast<sockaddr*>(&Address), &Length);
        FPort = ntohs(Address.sin_port);
    }
    ~TSilentPort() { Close(); }
    TSilentPort(const TSilentPort&) = delete;
    TSilentPort& operator=(const TSilentPort&) = delete;
    int Port() const { return FPort; }
    void Close()
    {
        if (FSocket >= 0)
            close(FSocket);
        FSocket = -1;
    }

private:
    int FSocket = socket(AF_INET, SOCK_STREAM, 0);
    int FPort = 0;
};
