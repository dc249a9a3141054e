/*
 * Test-only clients for the listener. They make blocking IPv4 and IPv6 connects to the loopback,
 * and a browser request made by running curl through a pipe and collecting its output.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "account/native/loopback_test_client.hpp"

namespace tavrin::test {

SocketHandle connectLoopback(const char* address, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address, &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return kNoSocket;
    }
    return fd;
}

bool connectsOverIpv6Loopback(int port) {
    const int v6 = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 to{};
    to.sin6_family = AF_INET6;
    to.sin6_port = htons(static_cast<uint16_t>(port));
    to.sin6_addr = in6addr_loopback;
    // Only whether connect succeeds is kept; the socket is closed either way.
    const bool connected = ::connect(v6, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    ::close(v6);
    return connected;
}

std::string browserGet(const std::string& url) {
    // --include puts the status line and headers before the body, and --max-time 20 keeps a silent
    // listener from holding up the test.
    const std::string command = "curl -s --include --max-time 20 '" + url + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    // Reads until fread returns 0 at the end of curl's output.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
    ::pclose(pipe);
    return out;
}

}  // namespace tavrin::test
