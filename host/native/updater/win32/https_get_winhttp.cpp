// httpsGet (https_get.hpp) on Windows, with WinHTTP: Windows' own TLS and certificate store, so
// the program carries no TLS library of its own. WinHTTP verifies the server's certificate and
// host name unless told otherwise, and nothing here tells it otherwise. Redirects are followed
// only from https to https (at most five); one that would leave https is not followed and fails
// the request.
//
// A custom certificate authority (HttpsGet::caFile) has no WinHTTP equivalent short of adding it
// to the user's certificate store, which a test must not do to a machine. The shipped program
// never sets one, so a request that names one is refused rather than sent against the system's
// authorities, which would silently test something else.
//
// WinHTTP's calls block (synchronous mode), and a blocked call cannot be relied on to return
// when asked: closing its handle from another thread is documented to end it, but wine, for one,
// stays in a TLS handshake with a silent server whatever is closed or set. So the calls run on a
// thread of their own, which hands the body over in pieces; the calling thread takes the pieces
// to the sink and alone decides when the request is over: cancelled, over its whole time, or
// stalled (no byte for the stall time, the answer's headers included). A request given up leaves
// its thread to end by WinHTTP's own time-outs, having nobody to hand its bytes to.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/native/updater/https_get.hpp"
#include "host/native/win32/winhttp_parts.hpp"

namespace tavrin {

namespace {

using R = Result<std::size_t>;
using Clock = std::chrono::steady_clock;

// What the request's thread and the calling thread share. The thread queues the body's pieces
// (at most kQueued bytes ahead of the sink) and finally its outcome; the caller may give up.
struct Exchange {
    static constexpr std::size_t kQueued = 1 << 20;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> pieces;
    std::size_t queued = 0;
    bool finished = false;
    bool abandoned = false;
    R outcome = R::failure("The download was stopped.");
};

// The failure for a WinHTTP call that returned false.
R failed(DWORD error) {
    if (error == ERROR_WINHTTP_TIMEOUT) return R::failure("The update server did not answer in time.");
    return R::failure("Could not reach the update server: " + win32::winHttpFailureReason(error) + ".");
}

// The session: the system's proxy settings, https only to https on redirects, at most five of
// them, TLS 1.2 or later, and the connect and stall limits.
HINTERNET openSession(const HttpsGet& request) {
    const int connect = static_cast<int>(request.connectTimeoutMs);
    const int stall = static_cast<int>(std::min<long>(request.stallSeconds * 1000, request.totalTimeoutMs));
    HINTERNET session = win32::openWinHttpSession(L"Tavrin-Updater", connect, stall);
    if (!session) return nullptr;
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
    ::WinHttpSetOption(session, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
    DWORD redirects = 5;
    ::WinHttpSetOption(session, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects, sizeof redirects);
    return session;
}

// The answer's status after redirects: a redirect still standing is one that was not followed
// (to an address that is not https, or one more than allowed).
Result<bool> checkStatus(HINTERNET request, std::size_t maxBytes, std::uint64_t& expected) {
    const DWORD status = win32::winHttpNumberHeader(request, WINHTTP_QUERY_STATUS_CODE, 0);
    if (status >= 300 && status < 400)
        return Result<bool>::failure("The update server redirected the request away from https, or too often.");
    if (status >= 400 || status < 200)
        return Result<bool>::failure("The update server answered " + std::to_string(status) + ".");
    expected = win32::winHttpNumberHeader(request, WINHTTP_QUERY_CONTENT_LENGTH, ~DWORD{0});
    if (expected != ~DWORD{0} && expected > maxBytes)
        return Result<bool>::failure("The download is larger than allowed.");
    return Result<bool>::success(true);
}

// Hands a piece of the body to the caller; false once the caller has given up.
bool handOver(Exchange& exchange, const char* data, std::size_t size) {
    std::unique_lock lock(exchange.mutex);
    exchange.changed.wait(lock, [&] { return exchange.abandoned || exchange.queued < Exchange::kQueued; });
    if (exchange.abandoned) return false;
    exchange.pieces.emplace_back(data, size);
    exchange.queued += size;
    exchange.changed.notify_all();
    return true;
}

// Reads the body until its end, handing it over.
R readBody(HINTERNET request, std::size_t maxBytes, std::uint64_t expected, Exchange& exchange) {
    std::vector<char> buffer(64 * 1024);
    std::size_t received = 0;
    for (;;) {
        DWORD n = 0;
        if (!::WinHttpReadData(request, buffer.data(), static_cast<DWORD>(buffer.size()), &n)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_WINHTTP_CONNECTION_ERROR) return R::failure("The download was cut off before its end.");
            return failed(error);
        }
        if (n == 0) break;
        if (n > maxBytes - received) return R::failure("The download is larger than allowed.");
        received += n;
        if (!handOver(exchange, buffer.data(), n)) return R::failure("The download was stopped.");
    }
    if (expected != ~DWORD{0} && received != expected) return R::failure("The download was cut off before its end.");
    return R::success(received);
}

// The whole request, on its own thread.
R exchangeWithServer(const win32::HttpsTarget& target, const HttpsGet& limits, Exchange& exchange) {
    win32::WinHttpHandle session{openSession(limits)};
    if (!session.h) return R::failure("The network library could not start.");
    win32::WinHttpHandle connection{::WinHttpConnect(session.h, target.host.c_str(), target.port, 0)};
    if (!connection.h) return failed(::GetLastError());
    win32::WinHttpHandle request{::WinHttpOpenRequest(connection.h, L"GET", target.path.c_str(), nullptr,
                                                      WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                      WINHTTP_FLAG_SECURE)};
    if (!request.h) return failed(::GetLastError());
    if (!::WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !::WinHttpReceiveResponse(request.h, nullptr))
        return failed(::GetLastError());
    std::uint64_t expected = 0;
    if (const auto status = checkStatus(request.h, limits.maxBytes, expected); !status.ok())
        return R::failure(status.message());
    return readBody(request.h, limits.maxBytes, expected, exchange);
}

// Takes the pieces to the sink until the request's thread has finished, or gives up on it.
R followExchange(const HttpsGet& request, const std::shared_ptr<Exchange>& exchange) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(request.totalTimeoutMs);
    const auto stall = std::chrono::seconds(request.stallSeconds);
    auto lastByte = Clock::now();
    auto giveUp = [&](const std::string& message) {
        std::lock_guard lock(exchange->mutex);
        exchange->abandoned = true;
        exchange->changed.notify_all();
        return R::failure(message);
    };
    for (;;) {
        std::deque<std::string> pieces;
        bool finished = false;
        {
            std::unique_lock lock(exchange->mutex);
            exchange->changed.wait_for(lock, std::chrono::milliseconds(100),
                                       [&] { return exchange->finished || !exchange->pieces.empty(); });
            pieces.swap(exchange->pieces);
            exchange->queued = 0;
            finished = exchange->finished;
            exchange->changed.notify_all();
        }
        if (!pieces.empty()) lastByte = Clock::now();
        for (const std::string& piece : pieces)
            if (request.sink && !request.sink(piece)) return giveUp("The download could not be written to disk.");
        if (finished) {
            std::lock_guard lock(exchange->mutex);
            return exchange->outcome;
        }
        if (request.cancelled && request.cancelled()) return giveUp("The download was stopped.");
        const auto now = Clock::now();
        if (now >= deadline || now - lastByte >= stall) return giveUp("The update server did not answer in time.");
    }
}

}  // namespace

Result<std::size_t> httpsGet(const HttpsGet& request) {
    if (!request.url.starts_with("https://")) return R::failure("Only https addresses are fetched.");
    if (!request.caFile.empty())
        return R::failure("A certificate authority of its own cannot be used on Windows; the system's are trusted.");
    const auto target = win32::httpsTargetOf(request.url);
    if (!target) return R::failure("Only https addresses are fetched.");
    auto exchange = std::make_shared<Exchange>();
    HttpsGet limits = request;  // the thread may outlive the caller's request and its callbacks
    limits.sink = nullptr;
    limits.cancelled = nullptr;
    std::thread([target = *target, limits, exchange] {
        R outcome = exchangeWithServer(target, limits, *exchange);
        std::lock_guard lock(exchange->mutex);
        exchange->outcome = std::move(outcome);
        exchange->finished = true;
        exchange->changed.notify_all();
    }).detach();
    return followExchange(request, exchange);
}

}  // namespace tavrin
