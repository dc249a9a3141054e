/*
 * Walks the text one code point at a time and answers false at the first character that
 * JavaScript's trim() would keep.
 */
#include "model/blank_text.hpp"

#include <cstdint>

#include "model/code_points.hpp"

namespace tavrin {
namespace {

bool isJsWhitespace(std::uint32_t cp) { return cp == 0xFEFF || (cp != 0x85 && isUnicodeWhiteSpace(cp)); }

}  // namespace

bool isBlankText(std::string_view text) {
    // codePointAt sets len before each step forward, so the loop never stalls; an empty text skips
    // the loop and is blank.
    for (std::size_t i = 0, len = 0; i < text.size(); i += len)
        if (!isJsWhitespace(codePointAt(text, i, len))) return false;
    return true;
}

}  // namespace tavrin
