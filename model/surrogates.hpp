#pragma once
// Text in the core is UTF-8, except that a UTF-16 surrogate read from a "\ud800" escape without
// its partner is kept as its three-byte form, so that the text survives a round trip the way a
// browser's string would. These helpers find such units and make bytes well-formed for output.

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

// The surrogate code unit whose three-byte form starts at i, or 0 when there is none.
inline std::uint32_t surrogateAt(std::string_view s, std::size_t i) {
    if (i + 2 >= s.size() || static_cast<unsigned char>(s[i]) != 0xED) return 0;
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    const auto b2 = static_cast<unsigned char>(s[i + 2]);
    if ((b1 & 0xE0) != 0xA0 || (b2 & 0xC0) != 0x80) return 0;
    return 0xD000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
}

// The bytes a browser's TextEncoder gives for the text: a high and a low surrogate side by side
// become their character, and every other surrogate becomes U+FFFD.
std::string wellFormedUtf8(std::string_view text);

}  // namespace tavrin
