/*
 * Rewrites text whose surrogates are kept in three-byte form into well-formed UTF-8, pairing each
 * adjacent high and low surrogate.
 */
#include "model/surrogates.hpp"

namespace tavrin {

std::string wellFormedUtf8(std::string_view text) {
    if (text.find('\xED') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t unit = surrogateAt(text, i);
        if (unit == 0) {
            out += text[i];
            continue;
        }
        const std::uint32_t low = unit < 0xDC00 ? surrogateAt(text, i + 3) : 0;
        if (low >= 0xDC00) {
            // For D83D followed by DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four
            // bytes; i advances five plus the loop's one, past both three-byte forms.
            const std::uint32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            i += 5;
        } else {
            out += "\xEF\xBF\xBD";
            i += 2;
        }
    }
    return out;
}

}  // namespace tavrin
