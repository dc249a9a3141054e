#pragma once
#include <string>
#include <string_view>

namespace tavrin {

// Text made safe for XML attribute values and element content: & < > " and ' become entities
// (the ampersand of the text first, so "&lt;" becomes "&amp;lt;"), and the characters XML 1.0
// cannot hold (controls other than tab, line feed and carriage return; U+FFFE, U+FFFF) become
// U+FFFD. The document keeps its text as it is; only what is written as XML changes. Other
// non-ASCII text passes through.
std::string escapeXml(std::string_view text);
void appendEscapedXml(std::string& out, std::string_view text);

}  // namespace tavrin
