// The rules of a request to the account service that do not depend on how it is sent: checked
// before anything leaves the machine, and the response's text as the page receives it. Both the
// libcurl sender (Linux) and the WinHTTP sender (Windows) go through these, so the two programs
// refuse the same requests with the same words.

#include <string_view>

#include "account/native/service_request.hpp"
#include "model/utf8_decode.hpp"

namespace tavrin {

namespace {

bool hasControlCharacter(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

std::optional<std::string> refusedServiceRequest(const ServiceRoute& route, const ServiceRequest& request) {
    // The origin and the slash after it fix scheme, host and port: whatever follows is a path.
    if (!request.url.starts_with(route.origin + "/")) return "only the account service can be reached";
    if (hasControlCharacter(request.url) || request.url.find(' ') != std::string::npos)
        return "the address is not valid";
    if (request.method != "GET" && request.method != "POST" && request.method != "PUT")
        return "the method " + request.method + " is not used with the account service";
    // A line break would let the page add headers of its own after the authorization.
    if (hasControlCharacter(request.authorization)) return "the authorization is not valid";
    return std::nullopt;
}

ServiceResponse serviceResponse(long status, std::string_view body) {
    return {status, decodeUtf8(body, ByteOrderMark::Remove)};
}

}  // namespace tavrin
