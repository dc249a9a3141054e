#pragma once
// Bytes to text the way a browser's TextDecoder("utf-8") does it: every invalid or truncated
// sequence becomes U+FFFD (one per maximal bad subpart), so any bytes decode to valid UTF-8.

#include <string>
#include <string_view>

namespace tavrin {

enum class ByteOrderMark { Remove, Keep };

std::string decodeUtf8(std::string_view bytes, ByteOrderMark bom);

// True when bytes are valid UTF-8 already, so that decoding would change nothing (apart from a
// byte order mark); most files are, and can then be read without a copy.
bool isValidUtf8(std::string_view bytes);

}  // namespace tavrin
