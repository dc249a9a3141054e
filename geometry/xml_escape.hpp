#pragma once
#include <string>
#include <string_view>

namespace tavrin {

// Text made safe for XML attribute values and element content: & first, then < > " and '.
// Nothing else changes; control characters and non-ASCII text pass through.
std::string escapeXml(std::string_view text);
void appendEscapedXml(std::string& out, std::string_view text);

}  // namespace tavrin
