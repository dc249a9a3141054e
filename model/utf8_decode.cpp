#include "model/utf8_decode.hpp"

#include <cstdint>
#include <cstring>

namespace tavrin {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid sequence starting at i, or 0 with skip set to the bytes that form the
// maximal invalid subpart (at least one), following the decoder of the WHATWG Encoding standard.
std::size_t validSequence(std::string_view b, std::size_t i, std::size_t& skip) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(b[k]); };
    const unsigned char c = at(i);
    std::size_t need;
    unsigned char lower = 0x80, upper = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) need = 1;
    else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0) lower = 0xA0;
        if (c == 0xED) upper = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) lower = 0x90;
        if (c == 0xF4) upper = 0x8F;
    } else {
        skip = 1;
        return 0;
    }
    std::size_t k = 1;
    for (; k <= need; ++k) {
        if (i + k >= b.size()) break;
        const unsigned char t = at(i + k);
        if (t < lower || t > upper) break;
        lower = 0x80;
        upper = 0xBF;
    }
    if (k > need) return need + 1;
    skip = k;  // the lead byte and the continuation bytes that were still acceptable
    return 0;
}

// Bytes from i that are all ASCII, eight at a time while the text is plain.
std::size_t skipAscii(std::string_view b, std::size_t i) {
    while (i + 8 <= b.size()) {
        std::uint64_t word;
        std::memcpy(&word, b.data() + i, 8);
        if (word & 0x8080808080808080ull) break;
        i += 8;
    }
    while (i < b.size() && static_cast<unsigned char>(b[i]) < 0x80) ++i;
    return i;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while ((i = skipAscii(bytes, i)) < bytes.size()) {
        std::size_t skip = 0;
        const std::size_t len = validSequence(bytes, i, skip);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string decodeUtf8(std::string_view bytes, ByteOrderMark bom) {
    if (bom == ByteOrderMark::Remove && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::string out;
    out.reserve(bytes.size());
    std::size_t run = 0;
    std::size_t i = 0;
    while ((i = skipAscii(bytes, i)) < bytes.size()) {
        std::size_t skip = 0;
        const std::size_t len = validSequence(bytes, i, skip);
        if (len > 0) {
            i += len;
            continue;
        }
        out.append(bytes.data() + run, i - run);
        out += kReplacement;
        i += skip;
        run = i;
    }
    out.append(bytes.data() + run, bytes.size() - run);
    return out;
}

}  // namespace tavrin
