#pragma once
// The other end of the sign-in listener's tests: a client's connections to the loopback, and a
// browser's request. One implementation per platform, built into the tests only:
// loopback_test_client_posix.cpp (curl is the browser) and win32/loopback_test_client_win32.cpp
// (wine has no curl, so the browser's request is written out by hand there). Connected sockets
// are used with the listener's own sendAll, receiveSome and closeSocket.

#include <string>

#include "account/native/loopback_socket.hpp"

namespace tavrin::test {

// A blocking connection to address:port (an IPv4 address), or kNoSocket when it is refused.
SocketHandle connectLoopback(const char* address, int port);

// Whether a connection to [::1]:port is accepted; it is closed again at once.
bool connectsOverIpv6Loopback(int port);

// The raw response (status line, headers and body exactly as received) to a browser's GET of url,
// an http://127.0.0.1:<port>/... address.
std::string browserGet(const std::string& url);

}  // namespace tavrin::test
