#pragma once
// The few socket operations the sign-in listener needs, one implementation per platform:
// loopback_socket_posix.cpp, and win32/loopback_socket_win32.cpp, which fills them with Winsock:
//   openLoopbackListener  socket(AF_INET, SOCK_STREAM), not inherited + SO_EXCLUSIVEADDRUSE +
//                         bind 127.0.0.1:0 + listen(128) + getsockname + ioctlsocket(FIONBIO, 1);
//                         WSAStartup once per process
//   acceptConnection      accept; WSAEWOULDBLOCK is AcceptResult::NoneWaiting
//   prepareConnection     ioctlsocket(FIONBIO, 0) + setsockopt(SO_RCVTIMEO) with a DWORD of ms
//   receiveSome, sendAll  recv / send; WSAETIMEDOUT ends reading like EAGAIN does here
//   closeSocket           closesocket
// Error texts are the system's own (FormatMessageW there, strerror here).

#include <chrono>
#include <cstddef>
#include <string_view>

#include "model/result.hpp"

namespace tavrin {

using SocketHandle = long long;  // a file descriptor here, a SOCKET there
inline constexpr SocketHandle kNoSocket = -1;

struct LoopbackListener {
    SocketHandle socket = kNoSocket;
    int port = 0;
};

// A non-blocking TCP listener on 127.0.0.1 only, on a port the system picks. On failure nothing is
// left open and the message is the system's description of the failed step.
Result<LoopbackListener> openLoopbackListener();

enum class AcceptResult { Accepted, NoneWaiting, Failed };
AcceptResult acceptConnection(SocketHandle listener, SocketHandle& connection);

// Blocking reads that give up after timeout; failures to set either are ignored.
void prepareConnection(SocketHandle connection, std::chrono::milliseconds timeout);

// Bytes read into buffer, 0 when the peer closed, negative on a failure or the time-out.
long receiveSome(SocketHandle connection, char* buffer, std::size_t size);

// Sends every byte unless the peer goes away; a failure is not reported (nobody could act on it).
void sendAll(SocketHandle connection, std::string_view bytes);

void closeSocket(SocketHandle socket);

}  // namespace tavrin
