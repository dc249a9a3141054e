#pragma once
// Walking UTF-8 text by code point, for the rules that look at characters (white space, word
// breaks). The text is valid UTF-8 (or holds a lone surrogate's three-byte form); a sequence cut
// short by the end of the text is taken as one byte.

#include <cstdint>
#include <string_view>

namespace tavrin {

// The code point that starts at byte i, and in len the number of bytes it takes.
inline std::uint32_t codePointAt(std::string_view s, std::size_t i, std::size_t& len) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp;
    if (c < 0x80) {
        len = 1;
        return c;
    }
    if (c < 0xE0) {
        cp = c & 0x1F;
        len = 2;
    } else if (c < 0xF0) {
        cp = c & 0x0F;
        len = 3;
    } else {
        cp = c & 0x07;
        len = 4;
    }
    if (i + len > s.size()) {
        len = 1;
        return c;
    }
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

// The Unicode White_Space property (JavaScript's white space differs: it adds U+FEFF and leaves
// out U+0085).
constexpr bool isUnicodeWhiteSpace(std::uint32_t cp) {
    switch (cp) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000: return true;
        default: return cp >= 0x2000 && cp <= 0x200A;
    }
}

}  // namespace tavrin
