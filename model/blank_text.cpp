#include "model/blank_text.hpp"

#include <cstdint>

#include "model/code_points.hpp"

namespace tavrin {
namespace {

bool isJsWhitespace(std::uint32_t cp) {
    switch (cp) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF: return true;
        default: return cp >= 0x2000 && cp <= 0x200A;
    }
}

}  // namespace

bool isBlankText(std::string_view text) {
    for (std::size_t i = 0, len = 0; i < text.size(); i += len)
        if (!isJsWhitespace(codePointAt(text, i, len))) return false;
    return true;
}

}  // namespace tavrin
