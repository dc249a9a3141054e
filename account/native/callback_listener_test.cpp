// The sign-in listener on real sockets, with a browser's request (curl on Linux) and raw
// connections for what a browser would not send; the same tests run on Winsock under wine. The
// lifetime, sleeps and receive time-out are shortened.

#include "account/native/callback_listener.hpp"

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "account/native/loopback_responses.hpp"
#include "account/native/loopback_test_client.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// The events a listener sends, collected from its thread.
class Events {
public:
    CallbackSender sender() {
        return [this](const std::string& payload) {
            std::lock_guard lock(mutex_);
            payloads_.push_back(payload);
            arrived_.notify_all();
        };
    }
    // Waits (generously: this is no timing check) until n events have come.
    std::vector<std::string> waitFor(std::size_t n) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, 30s, [&] { return payloads_.size() >= n; });
        return payloads_;
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return payloads_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> payloads_;
};

const ListenerTiming kQuick{.lifetime = 20s, .idleSleep = 10ms, .errorSleep = 10ms, .receiveTimeout = 300ms};

std::string readAll(SocketHandle s) {
    std::string out;
    std::array<char, 4096> buffer{};
    for (long n; (n = receiveSome(s, buffer.data(), buffer.size())) > 0;) out.append(buffer.data(), n);
    return out;
}

// Sends bytes on a fresh connection (without closing the sending side) and reads the answer.
std::string talk(int port, std::string_view bytes) {
    const SocketHandle s = test::connectLoopback("127.0.0.1", port);
    EXPECT_NE(s, kNoSocket);
    sendAll(s, bytes);
    std::string answer = readAll(s);
    closeSocket(s);
    return answer;
}

bool connects(const char* address, int port) {
    const SocketHandle s = test::connectLoopback(address, port);
    closeSocket(s);
    return s != kNoSocket;
}

int start(Events& events, ListenerTiming timing = kQuick) {
    auto port = startCallbackListener(events.sender(), timing);
    EXPECT_TRUE(port.ok()) << port.message();
    return port.value();
}

std::string url(int port, std::string_view rest) {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(rest);
}

TEST(CallbackListener, OtherPathsGetNotFoundThenTheCallbackIsAnsweredOnceAndTheSocketCloses) {
    Events events;
    const int port = start(events);
    const std::string notFound = test::browserGet(url(port, "/favicon.ico"));
    EXPECT_EQ(notFound, kNotFoundResponse);
    EXPECT_EQ(notFound.size(), 64u);
    EXPECT_EQ(events.count(), 0u);

    EXPECT_EQ(test::browserGet(url(port, "/callback?code=abc&state=xyz")), successResponse());
    EXPECT_EQ(events.waitFor(1),
              std::vector<std::string>{R"({"port":)" + std::to_string(port) + R"(,"code":"abc","state":"xyz"})"});
    // The listening socket is closed: the system refuses the next connection.
    EXPECT_FALSE(connects("127.0.0.1", port));
    EXPECT_EQ(events.count(), 1u);
}

TEST(CallbackListener, TheSuccessResponseByteForByte) {
    const std::string page(signInDonePage());
    EXPECT_EQ(successResponse(),
              "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
              "Connection: close\r\nContent-Length: " +
                  std::to_string(page.size()) + "\r\n\r\n" + page);
    EXPECT_TRUE(page.starts_with("<!doctype html>"));
    EXPECT_EQ(page.find('\n'), std::string::npos);  // one line
    EXPECT_NE(page.find("<title>Corvane</title>"), std::string::npos);
    EXPECT_NE(page.find("You can go back to the app."), std::string::npos);
}

TEST(CallbackListener, MalformedAndSlowClientsDoNotEndIt) {
    Events events;
    const int port = start(events);
    EXPECT_EQ(talk(port, "\x16\x03\x01 garbage\r\n\r\n"), kNotFoundResponse);
    EXPECT_EQ(talk(port, "POST /callback?code=a HTTP/1.1\r\n\r\n"), kNotFoundResponse);
    // A client that connects and sends nothing: the receive time-out ends the read, and an empty
    // request is no callback.
    EXPECT_EQ(talk(port, ""), kNotFoundResponse);
    // More than the buffer holds without an empty line: the first 8192 bytes are judged.
    EXPECT_EQ(talk(port, "GET /favicon.ico?" + std::string(20000, 'a')), kNotFoundResponse);
    EXPECT_EQ(events.count(), 0u);
    // A request line cut short by a slow client is judged on what came before the time-out.
    EXPECT_EQ(talk(port, "GET /callback?code=slow"), successResponse());
    EXPECT_EQ(events.waitFor(1).at(0), R"({"port":)" + std::to_string(port) + R"(,"code":"slow"})");
}

TEST(CallbackListener, ListensOn127001Only) {
    Events events;
    const int port = start(events);
    // Another loopback address, and IPv6's loopback, reach nothing.
    EXPECT_FALSE(connects("127.0.0.2", port));
    EXPECT_FALSE(test::connectsOverIpv6Loopback(port));
    EXPECT_EQ(test::browserGet(url(port, "/callback")), successResponse());
    EXPECT_EQ(events.waitFor(1).at(0), R"({"port":)" + std::to_string(port) + "}");
}

TEST(CallbackListener, TwoListenersHaveTheirOwnPortsAndReports) {
    Events first, second;
    const int a = start(first), b = start(second);
    EXPECT_NE(a, b);
    EXPECT_EQ(test::browserGet(url(b, "/callback?code=for-b")), successResponse());
    EXPECT_EQ(second.waitFor(1).at(0), R"({"port":)" + std::to_string(b) + R"(,"code":"for-b"})");
    EXPECT_EQ(first.count(), 0u);
    EXPECT_EQ(test::browserGet(url(a, "/callback?error=access_denied")), successResponse());
    EXPECT_EQ(first.waitFor(1).at(0), R"({"port":)" + std::to_string(a) + R"(,"error":"access_denied"})");
}

TEST(CallbackListener, AtItsDeadlineItReportsTimeoutOnceAndCloses) {
    Events events;
    ListenerTiming timing = kQuick;
    timing.lifetime = 200ms;
    const int port = start(events, timing);
    EXPECT_EQ(events.waitFor(1),
              std::vector<std::string>{R"({"port":)" + std::to_string(port) + R"(,"error":"timeout"})"});
    EXPECT_FALSE(connects("127.0.0.1", port));
    EXPECT_EQ(events.count(), 1u);
}

}  // namespace
}  // namespace tavrin
