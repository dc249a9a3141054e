// The sign-in listener's Winsock operations one by one, on real loopback connections (under wine
// here): what the shared listener tests cannot see from outside.

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "account/native/loopback_socket.hpp"
#include "account/native/loopback_test_client.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// The listener's next connection; accept is non-blocking, so it is asked a few times.
SocketHandle acceptWithin(SocketHandle listener, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        SocketHandle connection = kNoSocket;
        if (acceptConnection(listener, connection) == AcceptResult::Accepted) return connection;
        if (std::chrono::steady_clock::now() > until) return kNoSocket;
        std::this_thread::sleep_for(5ms);
    }
}

class LoopbackSocketWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = openLoopbackListener();
        ASSERT_TRUE(opened.ok()) << opened.message();
        listener = opened.value();
    }
    void TearDown() override { closeSocket(listener.socket); }
    LoopbackListener listener;
};

TEST_F(LoopbackSocketWin32, ANonBlockingListenerOn127001AtASystemChosenPort) {
    EXPECT_NE(listener.socket, kNoSocket);
    EXPECT_GT(listener.port, 0);
    sockaddr_in bound{};
    int length = sizeof bound;
    ASSERT_EQ(::getsockname(static_cast<SOCKET>(listener.socket), reinterpret_cast<sockaddr*>(&bound), &length), 0);
    EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(ntohs(bound.sin_port), listener.port);
    // Nothing waiting: accept answers at once instead of blocking.
    SocketHandle connection = kNoSocket;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(acceptConnection(listener.socket, connection), AcceptResult::NoneWaiting);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_EQ(connection, kNoSocket);
    // A second listener gets a port of its own.
    auto other = openLoopbackListener();
    ASSERT_TRUE(other.ok()) << other.message();
    EXPECT_NE(other.value().port, listener.port);
    closeSocket(other.value().socket);
}

TEST_F(LoopbackSocketWin32, NeitherSocketIsInheritedByProgramsTheHostStarts) {
    DWORD flags = 0;
    ASSERT_TRUE(::GetHandleInformation(reinterpret_cast<HANDLE>(listener.socket), &flags));
    EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u);
    const SocketHandle client = test::connectLoopback("127.0.0.1", listener.port);
    ASSERT_NE(client, kNoSocket);
    const SocketHandle connection = acceptWithin(listener.socket, 5s);
    ASSERT_NE(connection, kNoSocket);
    ASSERT_TRUE(::GetHandleInformation(reinterpret_cast<HANDLE>(connection), &flags));
    EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u);
    closeSocket(connection);
    closeSocket(client);
}

TEST_F(LoopbackSocketWin32, NoOtherSocketCanTakeTheListenersAddress) {
    const SOCKET thief = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(thief, INVALID_SOCKET);
    const BOOL reuse = TRUE;
    ::setsockopt(thief, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
    sockaddr_in same{};
    same.sin_family = AF_INET;
    same.sin_port = htons(static_cast<u_short>(listener.port));
    same.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_NE(::bind(thief, reinterpret_cast<const sockaddr*>(&same), sizeof same), 0);
    ::closesocket(thief);
}

TEST_F(LoopbackSocketWin32, AnAcceptedConnectionBlocksForAtMostItsReceiveTimeOut) {
    const SocketHandle client = test::connectLoopback("127.0.0.1", listener.port);
    ASSERT_NE(client, kNoSocket);
    const SocketHandle connection = acceptWithin(listener.socket, 5s);
    ASSERT_NE(connection, kNoSocket);
    prepareConnection(connection, 300ms);

    // What the client sends arrives through the blocking read...
    sendAll(client, "GET /callback HTTP/1.1\r\n\r\n");
    std::array<char, 64> buffer{};
    std::string got;
    while (got.size() < 26) {
        const long n = receiveSome(connection, buffer.data(), buffer.size());
        ASSERT_GT(n, 0);
        got.append(buffer.data(), static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, "GET /callback HTTP/1.1\r\n\r\n");
    // ...and a client that sends nothing more ends the read after the time-out in milliseconds
    // (a DWORD of them: a timeval's seconds read as milliseconds, or the reverse, would miss).
    const auto before = std::chrono::steady_clock::now();
    EXPECT_LT(receiveSome(connection, buffer.data(), buffer.size()), 0);
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_GE(waited, 250ms);
    EXPECT_LT(waited, 5s);
    EXPECT_EQ(::WSAGetLastError(), WSAETIMEDOUT);

    // The answer still goes out, and the client sees the end once the connection is closed.
    sendAll(connection, "HTTP/1.1 404 Not Found\r\n");
    closeSocket(connection);
    std::string answer;
    for (long n; (n = receiveSome(client, buffer.data(), buffer.size())) > 0;)
        answer.append(buffer.data(), static_cast<std::size_t>(n));
    EXPECT_EQ(answer, "HTTP/1.1 404 Not Found\r\n");
    closeSocket(client);
}

TEST_F(LoopbackSocketWin32, APeerThatClosedEndsTheReadAndTheSendQuietly) {
    const SocketHandle client = test::connectLoopback("127.0.0.1", listener.port);
    ASSERT_NE(client, kNoSocket);
    const SocketHandle connection = acceptWithin(listener.socket, 5s);
    ASSERT_NE(connection, kNoSocket);
    prepareConnection(connection, 2s);
    closeSocket(client);
    std::array<char, 16> buffer{};
    EXPECT_EQ(receiveSome(connection, buffer.data(), buffer.size()), 0);
    // Windows raises no signal for this: the first answer goes into the socket's buffer, the
    // peer's reset makes the next send fail, and both return. (Answers the size of the listener's
    // own: wine 8 never wakes a blocking send that waits for buffer space when the reset comes,
    // where Windows fails it with WSAECONNRESET; the listener never sends that much.)
    sendAll(connection, std::string(2048, 'x'));
    std::this_thread::sleep_for(50ms);
    sendAll(connection, std::string(2048, 'x'));
    closeSocket(connection);
}

TEST_F(LoopbackSocketWin32, TheSystemsOwnSentenceForASocketError) {
    // Wine's message table has no sentences for most Winsock codes, Windows has; the code is
    // there either way.
    const std::string text = win32::systemErrorText(WSAEADDRINUSE);
    EXPECT_TRUE(text.ends_with(" (os error 10048)")) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace tavrin
