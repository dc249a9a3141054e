#include "model/utf8_decode.hpp"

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

}  // namespace

std::string decodeUtf8(std::string_view bytes, ByteOrderMark bom) {
    if (bom == ByteOrderMark::Remove && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::string out;
    out.reserve(bytes.size());
    std::size_t run = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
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
