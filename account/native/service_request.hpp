#pragma once
// Requests from the page to the account service go through the host: the page runs at
// tavrin://app, which no web service would answer with cross-origin permission, and the host
// keeps the rules in one place. It reaches only the configured account origin, only over HTTPS
// with the certificate and host name verified, follows no redirect, keeps no cookies, and sends
// no header but the two the page may set (authorization, and content-type for a JSON body).
//
// The checks before sending and the response's text are shared (service_request_rules.cpp); the
// sending is one file per platform: libcurl on Linux (service_request.cpp), WinHTTP on Windows
// (win32/service_request_winhttp.cpp).

#include <optional>
#include <string>
#include <string_view>

#include "model/result.hpp"

namespace tavrin {

// Where the account service is reached. The shipped program has only its origin; a test build
// points the same origin at a local stand-in (connectTo, in curl's HOST:PORT:ADDR:PORT form)
// and trusts the stand-in's test authority (caFile), so names, TLS and checks stay the same.
// Only the Linux build honours the two test fields: WinHTTP can neither connect a name elsewhere
// nor trust an authority per request, so the Windows build refuses a route that names either
// rather than send it some other way than the test meant.
struct ServiceRoute {
    std::string origin;     // "https://host" without a path
    std::string connectTo;  // empty: the name resolves as usual
    std::string caFile;     // empty: the system's trusted authorities
};

// Defined once per executable: service_route_shipped.cpp or service_route_test_build.cpp.
ServiceRoute accountServiceRoute();

struct ServiceRequest {
    std::string url;            // must lie under the route's origin
    std::string method;         // GET, POST or PUT
    std::string authorization;  // the header's value, or empty for none
    std::string body;           // JSON text, or empty for none
};

struct ServiceResponse {
    long status = 0;
    std::string body;  // read as UTF-8, invalid sequences replaced
};

// The reason a request is refused before anything is sent, or nothing when it may go.
std::optional<std::string> refusedServiceRequest(const ServiceRoute& route, const ServiceRequest& request);

// The response as the page receives it: the body read as UTF-8, invalid sequences replaced.
ServiceResponse serviceResponse(long status, std::string_view body);

// Sends one request and waits for the whole response (it blocks: run it off the window's thread).
// The failure is the transfer's own text when the service cannot be reached or a refusal above.
Result<ServiceResponse> sendServiceRequest(const ServiceRoute& route, const ServiceRequest& request);

// Bytes of a response body kept at most; a longer answer fails the request.
inline constexpr std::size_t kMaxServiceResponseBytes = 4 << 20;

// Time allowed to make the connection (TLS included), and for the whole request.
inline constexpr long kServiceConnectSeconds = 15;
inline constexpr long kServiceTotalSeconds = 60;

}  // namespace tavrin
