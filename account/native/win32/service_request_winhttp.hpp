#pragma once
// sendServiceRequest on Windows, with WinHTTP (Windows' own TLS and certificate store). The rules
// are the Linux build's: only the route's origin, only https with WinHTTP's certificate and
// host-name checks left on, no redirect followed (a 3xx answer reaches the page as it is), no
// cookie kept or sent, no header but authorization and, with a body, content-type, and the body
// capped at kMaxServiceResponseBytes and read as UTF-8.
//
// A route that names connectTo or caFile is refused: WinHTTP can neither send a name to another
// address nor trust an authority for one request (short of changing the machine's certificate
// store), and the shipped program never sets either, so such a route can only come from a test
// build meant for libcurl. Sending it by the name and the system's authorities instead would test
// something else without saying so.

#include <chrono>

#include "account/native/service_request.hpp"

namespace tavrin {

struct ServiceTimeLimits {
    std::chrono::milliseconds connect{kServiceConnectSeconds * 1000};
    std::chrono::milliseconds total{kServiceTotalSeconds * 1000};
};

// sendServiceRequest with other time limits than the program's own, for tests that must not wait
// a minute for a server that never answers.
Result<ServiceResponse> sendServiceRequestWithin(const ServiceRoute& route, const ServiceRequest& request,
                                                 const ServiceTimeLimits& limits);

}  // namespace tavrin
