/*
 * Test clients for the sign-in listener over Winsock: a connect to an IPv4 or IPv6 loopback port,
 * and a browser-like GET that reads the reply until the peer closes. Each goes through connected,
 * and failure shows as kNoSocket, false or an empty reply.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <array>
#include <string_view>

#include "account/native/loopback_test_client.hpp"
#include "account/native/win32/winsock_startup.hpp"

namespace tavrin::test {

namespace {

SocketHandle connected(int family, const sockaddr* to, int length) {
    // Starting Winsock here lets a client connect even if nothing else in the process has started
    // it.
    if (win32::startWinsock() != 0) return kNoSocket;
    const SOCKET s = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return kNoSocket;
    if (::connect(s, to, length) != 0) {
        ::closesocket(s);
        return kNoSocket;
    }
    return static_cast<SocketHandle>(s);
}

}  // namespace

SocketHandle connectLoopback(const char* address, int port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<u_short>(port));
    ::inet_pton(AF_INET, address, &to.sin_addr);
    return connected(AF_INET, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

bool connectsOverIpv6Loopback(int port) {
    sockaddr_in6 to{};
    to.sin6_family = AF_INET6;
    to.sin6_port = htons(static_cast<u_short>(port));
    to.sin6_addr = in6addr_loopback;
    const SocketHandle s = connected(AF_INET6, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    closeSocket(s);
    // Only whether the connect succeeded matters; closeSocket ignores kNoSocket.
    return s != kNoSocket;
}

std::string browserGet(const std::string& url) {
    // http://127.0.0.1:<port><path>: the request a browser sends for it, on one connection.
    const std::string_view rest = std::string_view(url).substr(std::string_view("http://").size());
    const std::size_t colon = rest.find(':'), slash = rest.find('/');
    const std::string host(rest.substr(0, slash));
    const int port = std::stoi(std::string(rest.substr(colon + 1, slash - colon - 1)));
    const SocketHandle s = connectLoopback(std::string(rest.substr(0, colon)).c_str(), port);
    if (s == kNoSocket) return {};
    sendAll(s, "GET " + std::string(rest.substr(slash)) + " HTTP/1.1\r\nHost: " + host +
                   "\r\nUser-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64)\r\nAccept: text/html,*/*\r\n"
                   "Connection: keep-alive\r\n\r\n");
    std::string out;
    std::array<char, 4096> buffer{};
    // Reading stops when the listener closes (0) or on error (-1), so out holds everything sent
    // before that.
    for (long n; (n = receiveSome(s, buffer.data(), buffer.size())) > 0;) out.append(buffer.data(), n);
    closeSocket(s);
    return out;
}

}  // namespace tavrin::test
