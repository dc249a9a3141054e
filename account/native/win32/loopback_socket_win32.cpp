// The sign-in listener's socket operations on Winsock (loopback_socket.hpp); the POSIX ones are in
// loopback_socket_posix.cpp. Error texts are Windows' own sentences (FormatMessageW through
// systemErrorText), as strerror's are there.

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <algorithm>
#include <climits>

#include "account/native/loopback_socket.hpp"
#include "account/native/win32/winsock_startup.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin {

namespace {

// SOCKET is an unsigned pointer-sized handle and INVALID_SOCKET its all-ones value, which is -1
// (kNoSocket) as a long long, so the two conversions keep "no socket" as it is.
SOCKET socketOf(SocketHandle s) { return static_cast<SOCKET>(s); }
SocketHandle handleOf(SOCKET s) { return static_cast<SocketHandle>(s); }

Result<LoopbackListener> failedWith(SOCKET s, int err) {
    if (s != INVALID_SOCKET) ::closesocket(s);
    return Result<LoopbackListener>::failure(win32::systemErrorText(static_cast<unsigned long>(err)));
}

bool setNonBlocking(SOCKET s, bool on) {
    u_long mode = on ? 1 : 0;
    return ::ioctlsocket(s, FIONBIO, &mode) == 0;
}

}  // namespace

namespace win32 {

int startWinsock() {
    // Once per process and never undone: the system releases Winsock when the program ends, and a
    // WSACleanup while a detached listener still waits would pull its socket away.
    static const int failure = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data);
    }();
    return failure;
}

}  // namespace win32

Result<LoopbackListener> openLoopbackListener() {
    if (const int err = win32::startWinsock()) return failedWith(INVALID_SOCKET, err);
    // Not inherited, so a program the host starts (the browser) never holds the socket; the POSIX
    // side opens it close-on-exec for the same reason.
    const SOCKET s =
        ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return failedWith(s, ::WSAGetLastError());
    // Without this another local program could bind the same address with SO_REUSEADDR and take
    // the browser's redirect, code and all; Windows allows that by default, Linux does not.
    const BOOL exclusive = TRUE;
    const char* option = reinterpret_cast<const char*>(&exclusive);
    if (::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, option, sizeof exclusive) != 0)
        return failedWith(s, ::WSAGetLastError());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return failedWith(s, ::WSAGetLastError());
    if (::listen(s, 128) != 0) return failedWith(s, ::WSAGetLastError());
    int length = sizeof address;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return failedWith(s, ::WSAGetLastError());
    if (!setNonBlocking(s, true)) return failedWith(s, ::WSAGetLastError());
    return Result<LoopbackListener>::success({handleOf(s), ntohs(address.sin_port)});
}

AcceptResult acceptConnection(SocketHandle listener, SocketHandle& connection) {
    const SOCKET s = ::accept(socketOf(listener), nullptr, nullptr);
    if (s != INVALID_SOCKET) {
        // Accepted sockets take the listener's options, but their handles' inheritance is their
        // own; cleared here as the listener's was.
        ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
        connection = handleOf(s);
        return AcceptResult::Accepted;
    }
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? AcceptResult::NoneWaiting : AcceptResult::Failed;
}

void prepareConnection(SocketHandle connection, std::chrono::milliseconds timeout) {
    // An accepted socket is non-blocking like its listener on Windows, so it is switched back.
    setNonBlocking(socketOf(connection), false);
    // Winsock takes the time-out as a DWORD of milliseconds, not a timeval (0 would mean never).
    // After a read has timed out Windows calls the socket's state indeterminate; all the listener
    // does with it then is send its short answer to the slow client and close it.
    const DWORD ms = static_cast<DWORD>(std::clamp<long long>(timeout.count(), 1, LONG_MAX));
    ::setsockopt(socketOf(connection), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}

long receiveSome(SocketHandle connection, char* buffer, std::size_t size) {
    // SOCKET_ERROR (-1) covers WSAETIMEDOUT too, which ends reading like EAGAIN does on Linux.
    const int n = ::recv(socketOf(connection), buffer, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
    return static_cast<long>(n);
}

void sendAll(SocketHandle connection, std::string_view bytes) {
    // Windows raises no signal for a peer that went away; the send just fails.
    while (!bytes.empty()) {
        const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
        const int n = ::send(socketOf(connection), bytes.data(), chunk, 0);
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void closeSocket(SocketHandle socket) {
    if (socket != kNoSocket) ::closesocket(socketOf(socket));
}

}  // namespace tavrin
