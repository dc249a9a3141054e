#pragma once
// For the WinHTTP tests: a socket listening on 127.0.0.1 that never answers. The system accepts
// connections into its backlog and nothing reads them, so a test can see whether a request
// reached it and a request that did waits for an answer that never comes.

// Before windows.h, which would otherwise bring the older Winsock.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

namespace tavrin::win32 {

class SilentListener {
public:
    SilentListener() {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
        socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(socket_, 8);
        int size = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() {
        close();
        ::WSACleanup();
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // After this, nothing listens on the port.
    void close() {
        if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }
    // Whether a connection waits in the backlog.
    bool connectionArrived() const {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket_, &readable);
        timeval now{0, 0};
        return ::select(0, &readable, nullptr, nullptr, &now) > 0;
    }
    std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

private:
    SOCKET socket_ = INVALID_SOCKET;
    unsigned short port_ = 0;
};

}  // namespace tavrin::win32
