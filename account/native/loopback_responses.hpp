#pragma once
// The listener's two answers to the browser, byte for byte. Both close the connection and carry
// their length, so no browser waits for more.

#include <string>
#include <string_view>

namespace tavrin {

// Any request that is not the callback: a favicon lookup, a probe, a malformed line.
inline constexpr std::string_view kNotFoundResponse =
    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// The page the browser shows once it has handed the sign-in back to the app.
std::string_view signInDonePage();

// The whole 200 response around signInDonePage; not cached, so the code in the address the
// browser just loaded is not kept.
const std::string& successResponse();

}  // namespace tavrin
