// sendServiceRequest on libcurl (Linux); the checks before sending are service_request_rules.cpp.

#include "account/native/service_request.hpp"

#include <curl/curl.h>

#include <mutex>

namespace tavrin {

namespace {

// Frees the header list and the easy handle on every return, early ones included.
struct CurlCleanup {
    CURL* curl;
    curl_slist* headers = nullptr;
    ~CurlCleanup() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
};

// libcurl's write callback receives size times count bytes per chunk. The cap is 4 << 20, that is
// 4194304 bytes, so a chunk that would pass it is refused whole.
size_t collectBody(char* data, size_t size, size_t count, void* target) {
    auto* body = static_cast<std::string*>(target);
    const size_t n = size * count;
    if (body->size() + n > kMaxServiceResponseBytes) return 0;  // ends the transfer with an error
    body->append(data, n);
    return n;
}

}  // namespace

Result<ServiceResponse> sendServiceRequest(const ServiceRoute& route, const ServiceRequest& request) {
    using R = Result<ServiceResponse>;
    // A refused request returns before curl is touched, so no transfer starts for it.
    if (auto refusal = refusedServiceRequest(route, request)) return R::failure(*refusal);
    static std::once_flag initialised;
    // call_once runs the process-wide curl_global_init a single time, even when several worker
    // threads send at once.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    CurlCleanup handle{curl_easy_init()};
    CURL* curl = handle.curl;
    if (!curl) return R::failure("the request could not be prepared");
    std::string body;
    // Zeroed so that an empty first byte after a failure means curl wrote no detail;
    // curl_easy_strerror is used instead.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Allows HTTPS only and no redirects, and checks both the certificate and the host name; 2 is
    // libcurl's value for matching the name.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // on a worker thread: no alarm signals
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kServiceConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kServiceTotalSeconds);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    if (!route.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, route.caFile.c_str());
    // Kept outside handle and freed after curl_easy_perform, because the list must outlive the
    // transfer.
    curl_slist* connectTo = nullptr;
    if (!route.connectTo.empty()) {
        connectTo = curl_slist_append(nullptr, route.connectTo.c_str());
        curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connectTo);
    }

    // Only these headers; curl's own Accept is dropped so the request is exactly what the page
    // asked for.
    handle.headers = curl_slist_append(handle.headers, "Accept:");
    if (!request.authorization.empty())
        handle.headers = curl_slist_append(handle.headers, ("authorization: " + request.authorization).c_str());
    if (!request.body.empty()) {
        handle.headers = curl_slist_append(handle.headers, "content-type: application/json");
        // POSTFIELDS with an explicit size makes curl send this body and use POST, unless
        // CUSTOMREQUEST changes the method.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        // libcurl would otherwise announce a form body on an empty POST.
        handle.headers = curl_slist_append(handle.headers, "Content-Type:");
    }
    // PUT goes as a custom method word on top of the POST body setup above, so its body is still
    // sent.
    if (request.method != "GET" && request.method != "POST")
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // Handed over only once the list is complete; libcurl reads it during the transfer, and handle
    // frees it afterwards.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handle.headers);

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(connectTo);
    if (code != CURLE_OK) return R::failure(errorText[0] ? errorText : curl_easy_strerror(code));
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return R::success(serviceResponse(status, body));
}

}  // namespace tavrin
