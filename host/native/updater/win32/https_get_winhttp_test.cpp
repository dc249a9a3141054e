// The WinHTTP request's refusals and failures that can be shown without a server this machine's
// Windows trusts: addresses that are not https, a custom authority, a port where nothing listens,
// and a server that accepts the connection but never answers, which the request leaves when it
// is cancelled, when its whole time is over, or when nothing arrives for the stall time.

// Before windows.h, which would otherwise bring the older Winsock.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "host/native/updater/https_get.hpp"
#include "host/native/win32/silent_listener_test_support.hpp"

namespace tavrin {
namespace {

using Clock = std::chrono::steady_clock;

using win32::SilentListener;

std::string updateUrl(const SilentListener& listener) { return listener.origin() + "/updates/tavrin/latest.json"; }

Result<std::size_t> fetch(HttpsGet request) {
    request.maxBytes = 1 << 20;
    request.sink = [](std::string_view) { return true; };
    return httpsGet(request);
}

TEST(WinHttpGet, RefusedBeforeAnyConnection) {
    struct Case {
        HttpsGet request;
        std::string message;
    };
    const Case cases[] = {
        {{.url = "http://127.0.0.1:9/latest.json"}, "Only https addresses are fetched."},
        {{.url = "HTTP://example.com/latest.json"}, "Only https addresses are fetched."},
        {{.url = "ftp://example.com/latest.json"}, "Only https addresses are fetched."},
        {{.url = "https://"}, "Only https addresses are fetched."},
        {{.url = "https://127.0.0.1:9/latest.json", .caFile = "C:\\test-authority.pem"},
         "A certificate authority of its own cannot be used on Windows; the system's are trusted."},
    };
    for (const auto& c : cases) EXPECT_EQ(fetch(c.request).message(), c.message) << c.request.url;
}

TEST(WinHttpGet, NothingListeningIsAClearFailure) {
    SilentListener listener;
    const std::string url = updateUrl(listener);
    listener.close();
    const auto failed = fetch({.url = url, .connectTimeoutMs = 5'000});
    EXPECT_EQ(failed.message(), "Could not reach the update server: the connection could not be made.");
}

// Each limit against a server that accepts the connection and never answers; the request must
// end well before the 30 seconds of the limits not under test.
void expectLeftAfter(const HttpsGet& request, const std::string& message) {
    const auto start = Clock::now();
    EXPECT_EQ(fetch(request).message(), message);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

TEST(WinHttpGet, ASilentServerIsLeftWhenCancelled) {
    SilentListener listener;
    const auto start = Clock::now();
    expectLeftAfter({.url = updateUrl(listener),
                     .cancelled = [&] { return Clock::now() - start > std::chrono::milliseconds(300); }},
                    "The download was stopped.");
}

TEST(WinHttpGet, ASilentServerIsLeftWhenTheWholeTimeIsOver) {
    SilentListener listener;
    expectLeftAfter({.url = updateUrl(listener), .totalTimeoutMs = 500}, "The update server did not answer in time.");
}

TEST(WinHttpGet, ASilentServerIsLeftAfterTheStallTime) {
    SilentListener listener;
    expectLeftAfter({.url = updateUrl(listener), .stallSeconds = 1}, "The update server did not answer in time.");
}

}  // namespace
}  // namespace tavrin
