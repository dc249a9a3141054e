#pragma once
// What the sign-in listener makes of one request from the browser: whether it is the loopback
// redirect (GET /callback) and which of its query parameters the page is told about. Pure text
// work, so every rule here is tested without a socket.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The three parameters the page may hear about; any other query parameter is dropped, so a
// crafted redirect cannot smuggle further fields into the event.
struct CallbackParams {
    std::optional<std::string> code;
    std::optional<std::string> state;
    std::optional<std::string> error;
};

// Each reported value is cut to this many Unicode scalar values, which bounds what one request
// can make the listener hold and send.
inline constexpr std::size_t kMaxCallbackValueChars = 512;

// Form decoding: "+" is a space, "%" and two hex digits (either case) is that byte, any other "%"
// stays as it is; the bytes are then read as UTF-8 with each invalid sequence replaced by U+FFFD.
std::string formDecode(std::string_view text);

// The parameters of a callback request, or nothing when the text is not one (not "GET", no
// target, a path other than exactly "/callback"). requestText is the request decoded as UTF-8.
std::optional<CallbackParams> parseCallbackRequest(std::string_view requestText);

// The qv-account-callback payloads: port first, then whichever of code, state and error there are.
std::string callbackPayloadJson(int port, const CallbackParams& params);
std::string timeoutPayloadJson(int port);

}  // namespace tavrin
