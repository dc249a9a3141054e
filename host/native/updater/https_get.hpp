#pragma once
// One HTTPS GET: the server's certificate and host name are always verified, only https is spoken
// (redirects included), and time and size are bounded. Self-contained: it takes what to fetch and
// where the bytes go, and knows nothing of updates. libcurl on Linux (https_get.cpp), WinHTTP and
// the system's certificate store on Windows (win32/https_get_winhttp.cpp).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "model/result.hpp"

namespace tavrin {

struct HttpsGet {
    std::string url;
    // A PEM file of the certificate authorities to trust instead of the system's; empty for the
    // system's store. Only the tests set one. Windows cannot take one per request, so there a
    // request with one is refused.
    std::string caFile;
    std::size_t maxBytes = 0;  // a body larger than this fails the request
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 30'000;  // the whole request, connection to last byte
    long stallSeconds = 30;        // fails when no byte arrives for this long
    // Each piece of the body as it arrives; false stops the request.
    std::function<bool(std::string_view bytes)> sink;
    // Polled while the request runs; true stops it.
    std::function<bool()> cancelled;
};

// Runs the request to its end on the calling thread. Success is the number of body bytes; a
// failure names what went wrong (no connection, a certificate that is not trusted, an HTTP
// status of 400 or more, a body over the limit, a time-out, a cut-off body).
Result<std::size_t> httpsGet(const HttpsGet& request);

}  // namespace tavrin
