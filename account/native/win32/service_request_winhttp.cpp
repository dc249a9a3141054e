// The request runs on a thread of its own, and the caller waits for it at most the whole time
// allowed. The account request is on a worker thread already, so this is not about the window:
// WinHTTP's time-outs bound each step (connect, send, each wait for bytes) but not the request as
// a whole, so a server that answers a byte at a time would hold it far past the minute Linux
// allows; and a blocked WinHTTP call cannot be relied on to return when its handle is closed
// (wine stays in a TLS handshake with a silent server whatever is closed or set). The page's call
// must settle, so the deadline is kept outside the calls. A request given up ends by WinHTTP's
// own time-outs, and stops reading at its next piece of the body.

#include "account/native/win32/service_request_winhttp.hpp"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/native/win32/wide_text.hpp"
#include "host/native/win32/winhttp_parts.hpp"

namespace tavrin {

namespace {

using R = Result<ServiceResponse>;

// What the request's thread and the waiting caller share; the caller may stop waiting.
struct Exchange {
    std::mutex mutex;
    std::condition_variable finished;
    std::optional<R> outcome;
    std::atomic<bool> abandoned = false;
};

R didNotAnswer() { return R::failure("The account service did not answer in time."); }

R failed(DWORD error) {
    if (error == ERROR_WINHTTP_TIMEOUT) return didNotAnswer();
    return R::failure("Could not reach the account service: " + win32::winHttpFailureReason(error) + ".");
}

std::optional<std::string> refusedRoute(const ServiceRoute& route) {
    if (route.connectTo.empty() && route.caFile.empty()) return std::nullopt;
    return "a test route (another address or certificate authority) cannot be used on Windows; the account "
           "service is reached by its own name with the system's trusted authorities";
}

// Exactly the page's headers; WinHTTP adds only what the transfer itself needs (host, length).
std::wstring headersFor(const ServiceRequest& request) {
    std::wstring headers;
    if (!request.authorization.empty()) headers += L"authorization: " + win32::widen(request.authorization) + L"\r\n";
    if (!request.body.empty()) headers += L"content-type: application/json\r\n";
    return headers;
}

// A redirect reaches the page as the answer it is, cookies are neither kept nor sent, and WinHTTP
// answers no authentication challenge with credentials of its own.
bool disableFeatures(HINTERNET request) {
    DWORD features = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION;
    return ::WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);
}

R readResponse(HINTERNET request, const Exchange& exchange) {
    const DWORD status = win32::winHttpNumberHeader(request, WINHTTP_QUERY_STATUS_CODE, 0);
    std::string body;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD n = 0;
        if (!::WinHttpReadData(request, buffer.data(), static_cast<DWORD>(buffer.size()), &n))
            return failed(::GetLastError());
        if (n == 0) break;
        if (exchange.abandoned) return didNotAnswer();
        if (n > kMaxServiceResponseBytes - body.size())
            return R::failure("The account service's answer is larger than allowed.");
        body.append(buffer.data(), n);
    }
    return R::success(serviceResponse(status, body));
}

R exchangeWithService(const win32::HttpsTarget& target, const ServiceRequest& request, const ServiceTimeLimits& limits,
                      const Exchange& exchange) {
    const auto connectMs = static_cast<int>(limits.connect.count());
    win32::WinHttpHandle session{
        win32::openWinHttpSession(L"Tavrin", connectMs, static_cast<int>(limits.total.count()))};
    if (!session.h) return R::failure("The network library could not start.");
    win32::WinHttpHandle connection{::WinHttpConnect(session.h, target.host.c_str(), target.port, 0)};
    if (!connection.h) return failed(::GetLastError());
    const std::wstring method = win32::widen(request.method);
    win32::WinHttpHandle handle{::WinHttpOpenRequest(connection.h, method.c_str(), target.path.c_str(), nullptr,
                                                     WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                     WINHTTP_FLAG_SECURE)};
    if (!handle.h) return failed(::GetLastError());
    // Not sent at all rather than sent with a redirect or cookie followed.
    if (!disableFeatures(handle.h)) return R::failure("The request could not be prepared.");
    const std::wstring headers = headersFor(request);
    const auto size = static_cast<DWORD>(request.body.size());
    void* body = size ? const_cast<char*>(request.body.data()) : WINHTTP_NO_REQUEST_DATA;
    if (!::WinHttpSendRequest(handle.h, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                              static_cast<DWORD>(headers.size()), body, size, size, 0) ||
        !::WinHttpReceiveResponse(handle.h, nullptr))
        return failed(::GetLastError());
    return readResponse(handle.h, exchange);
}

}  // namespace

Result<ServiceResponse> sendServiceRequestWithin(const ServiceRoute& route, const ServiceRequest& request,
                                                 const ServiceTimeLimits& limits) {
    if (auto refusal = refusedServiceRequest(route, request)) return R::failure(*refusal);
    if (auto refusal = refusedRoute(route)) return R::failure(*refusal);
    const auto target = win32::httpsTargetOf(request.url);
    if (!target) return R::failure("the address is not valid");
    auto exchange = std::make_shared<Exchange>();
    // The thread owns copies of all it reads: it may outlive this call.
    std::thread([target = *target, request, limits, exchange] {
        R outcome = exchangeWithService(target, request, limits, *exchange);
        std::lock_guard lock(exchange->mutex);
        exchange->outcome = std::move(outcome);
        exchange->finished.notify_all();
    }).detach();
    std::unique_lock lock(exchange->mutex);
    if (exchange->finished.wait_for(lock, limits.total, [&] { return exchange->outcome.has_value(); }))
        return std::move(*exchange->outcome);
    exchange->abandoned = true;
    return didNotAnswer();
}

Result<ServiceResponse> sendServiceRequest(const ServiceRoute& route, const ServiceRequest& request) {
    return sendServiceRequestWithin(route, request, {});
}

}  // namespace tavrin
