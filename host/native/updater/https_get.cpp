/*
 * Fetches one https address with curl on the calling thread. It streams the body to the request's
 * sink while enforcing a byte limit, cancellation, https-only redirects and timeouts. Transfer
 * carries the request and counters into the write and progress callbacks, and afterwards its flags
 * decide which failure message applies. Success returns the number of body bytes received.
 */
#include "host/native/updater/https_get.hpp"

#include <curl/curl.h>

#include <mutex>

namespace tavrin {

namespace {

// Shared with both callbacks through curl's user pointers. Its flags are read after
// curl_easy_perform to tell a refused body apart from other failures.
struct Transfer {
    const HttpsGet& request;
    std::size_t received = 0;
    bool tooLarge = false;
    bool stoppedBySink = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // The check compares against the room left, which cannot overflow the way received plus n
    // could. With maxBytes 100 and 90 already received, a 20-byte chunk is refused.
    if (n > t.request.maxBytes - t.received) {
        t.tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t.received += n;
    // A sink that returns false aborts the transfer. Without a sink, the bytes are only counted.
    if (t.request.sink && !t.request.sink({data, n})) {
        t.stoppedBySink = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& t = *static_cast<Transfer*>(user);
    // Returning nonzero makes curl abort with CURLE_ABORTED_BY_CALLBACK. Without a cancelled
    // callback, the transfer is never stopped this way.
    return t.request.cancelled && t.request.cancelled() ? 1 : 0;
}

// curl_global_init is not safe to run on two threads at once; everything here may.
void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Cleans the handle up on every return path. A failed init leaves curl null, which httpsGet checks
// before use.
struct EasyHandle {
    CURL* curl = curl_easy_init();
    ~EasyHandle() {
        if (curl) curl_easy_cleanup(curl);
    }
};

}  // namespace

Result<std::size_t> httpsGet(const HttpsGet& request) {
    using R = Result<std::size_t>;
    if (!request.url.starts_with("https://")) return R::failure("Only https addresses are fetched.");
    initialiseOnce();
    EasyHandle handle;
    CURL* curl = handle.curl;
    if (!curl) return R::failure("The network library could not start.");
    Transfer transfer{request};
    char errors[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without caFile, curl uses its default certificate store.
    if (!request.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    // With a limit of 1 byte per second, a transfer that moves less than that for stallSeconds is
    // aborted as a timeout.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.stallSeconds);
    // This lets curl refuse a body whose announced size is too large. onBody enforces the limit on
    // the bytes actually received.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // runs on a worker thread
    // HTTP statuses of 400 and above become CURLE_HTTP_RETURNED_ERROR, so error pages never reach
    // the sink.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress must be enabled for the xferinfo callback, and therefore cancellation, to run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) return R::success(transfer.received);
    // The flags are checked before the codes because an abort from the write callback comes back
    // as a general write error. tooLarge is checked first, so exceeding the limit is never
    // reported as a disk failure.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return R::failure("The download is larger than allowed.");
    if (transfer.stoppedBySink) return R::failure("The download could not be written to disk.");
    if (code == CURLE_ABORTED_BY_CALLBACK) return R::failure("The download was stopped.");
    if (code == CURLE_HTTP_RETURNED_ERROR) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        return R::failure("The update server answered " + std::to_string(status) + ".");
    }
    if (code == CURLE_PARTIAL_FILE) return R::failure("The download was cut off before its end.");
    if (code == CURLE_OPERATION_TIMEDOUT) return R::failure("The update server did not answer in time.");
    // Prefers curl's detailed message from the error buffer, when it holds one, over the generic
    // text for the code.
    const std::string detail = errors[0] ? errors : curl_easy_strerror(code);
    return R::failure("Could not reach the update server: " + detail);
}

}  // namespace tavrin
