// The account's WinHTTP requests as far as wine can show them: every refusal happens before a
// connection is made (a listener on 127.0.0.1 sees none), a port where nothing listens fails at
// once with a clear sentence, and a server that accepts and never answers is left when the whole
// time is over. A request that completes over TLS cannot run here: no local server holds a
// certificate that wine's Windows trusts, and the route that would name a test authority is
// refused on Windows by design. That path only compiles; the Linux build's tests run it.

// Before windows.h, which would otherwise bring the older Winsock.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "account/native/win32/service_request_winhttp.hpp"
#include "host/native/win32/silent_listener_test_support.hpp"

namespace tavrin {
namespace {

using Clock = std::chrono::steady_clock;

using win32::SilentListener;

TEST(WinHttpServiceRequest, RefusedBeforeAnyConnection) {
    SilentListener service;
    const ServiceRoute route{service.origin(), {}, {}};
    const std::string api = service.origin() + "/api/token";
    const std::string otherPort = "https://127.0.0.1:1/api/token";
    struct Case {
        ServiceRoute route;
        ServiceRequest request;
        std::string message;
    };
    const std::string testRoute =
        "a test route (another address or certificate authority) cannot be used on Windows; the account service is "
        "reached by its own name with the system's trusted authorities";
    const Case cases[] = {
        {route, {otherPort, "POST", "", "{}"}, "only the account service can be reached"},
        {route, {"http" + api.substr(5), "GET", "", ""}, "only the account service can be reached"},
        {route, {service.origin() + ".evil.test/api", "GET", "", ""}, "only the account service can be reached"},
        // The page sets no header but these two; a line break would add one of its own.
        {route, {api, "GET", "Bearer a\r\ncookie: b", ""}, "the authorization is not valid"},
        {route, {api + "\r\nx-other: 1", "GET", "", ""}, "the address is not valid"},
        {route, {api, "DELETE", "", ""}, "the method DELETE is not used with the account service"},
        {route, {api, "get", "", ""}, "the method get is not used with the account service"},
        {{service.origin(), "account.test:443:127.0.0.1:1", {}}, {api, "GET", "", ""}, testRoute},
        {{service.origin(), {}, "C:\\test-authority.pem"}, {api, "GET", "", ""}, testRoute},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sendServiceRequest(c.route, c.request).message(), c.message) << c.request.url;
        EXPECT_FALSE(service.connectionArrived()) << c.request.url;
    }
}

TEST(WinHttpServiceRequest, NothingListeningIsAClearFailureAtOnce) {
    SilentListener service;
    service.close();
    const ServiceRoute route{service.origin(), {}, {}};
    const auto start = Clock::now();
    const auto failed = sendServiceRequest(route, {service.origin() + "/api/logout", "POST", "Bearer t", ""});
    EXPECT_EQ(failed.message(), "Could not reach the account service: the connection could not be made.");
    // A refused connection ends the request; it does not wait out the connect time (15 s).
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

TEST(WinHttpServiceRequest, ASilentServiceIsLeftWhenTheWholeTimeIsOver) {
    SilentListener service;
    const ServiceRoute route{service.origin(), {}, {}};
    const auto start = Clock::now();
    const auto failed =
        sendServiceRequestWithin(route, {service.origin() + "/api/vault", "PUT", "Bearer t", "{}"},
                                 {.connect = std::chrono::seconds(5), .total = std::chrono::milliseconds(500)});
    EXPECT_EQ(failed.message(), "The account service did not answer in time.");
    EXPECT_TRUE(service.connectionArrived());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace tavrin
