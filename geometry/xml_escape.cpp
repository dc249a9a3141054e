#include "geometry/xml_escape.hpp"

namespace tavrin {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// What the byte at i stands in for in XML text, and how many bytes it covers: the five markup
// characters become entities; the characters XML 1.0 cannot hold at all (controls other than tab,
// line feed and carriage return, and the non-characters U+FFFE and U+FFFF) become U+FFFD, since
// an XML parser refuses the whole document over one of them. An empty result keeps the byte.
std::string_view replacementAt(std::string_view text, std::size_t i, std::size_t& width) {
    width = 1;
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\'': return "&apos;";
        case '\t':
        case '\n':
        case '\r': return {};
        default: break;
    }
    if (c < 0x20) return kReplacement;
    if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(text[i + 2]) == 0xBE || static_cast<unsigned char>(text[i + 2]) == 0xBF)) {
        width = 3;
        return kReplacement;
    }
    return {};
}

}  // namespace

void appendEscapedXml(std::string& out, std::string_view text) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t width = 1;
        const std::string_view replacement = replacementAt(text, i, width);
        if (replacement.empty()) {
            ++i;
            continue;
        }
        out.append(text.data() + run, i - run);
        out += replacement;
        i += width;
        run = i;
    }
    out.append(text.data() + run, text.size() - run);
}

std::string escapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscapedXml(out, text);
    return out;
}

}  // namespace tavrin
