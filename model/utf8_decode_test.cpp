#include "model/utf8_decode.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tavrin {
namespace {

// Bytes written as hex pairs separated by spaces ("c3 a9"), to keep the tables readable.
std::string hexBytes(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
        i += 2;
    }
    return out;
}

std::string toHex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Each row was checked against Node's new TextDecoder('utf-8').decode(...); "ef bf bd" is U+FFFD.
// The byte order mark plays no part in these rows, so both modes decode them alike.
const struct {
    const char* bytes;
    const char* text;
} kRows[] = {
    // valid text passes unchanged, at every sequence length and at the edges of the ranges
    {"", ""},
    {"41 42", "41 42"},
    {"00", "00"},
    {"7f", "7f"},
    {"c3 a9", "c3 a9"},
    {"e2 82 ac", "e2 82 ac"},
    {"e0 a0 80", "e0 a0 80"},
    {"ed 9f bf", "ed 9f bf"},
    {"ee 80 80", "ee 80 80"},
    {"ef bf bf", "ef bf bf"},
    {"f0 90 80 80", "f0 90 80 80"},
    {"f0 9f 98 80", "f0 9f 98 80"},
    {"f4 8f bf bf", "f4 8f bf bf"},
    // truncated sequences: one replacement for the whole truncated prefix
    {"c3", "ef bf bd"},
    {"41 c3", "41 ef bf bd"},
    {"e2 82", "ef bf bd"},
    {"e2 82 41", "ef bf bd 41"},
    {"f0 9f 98", "ef bf bd"},
    {"f0 9f", "ef bf bd"},
    {"f0 9f 41 42", "ef bf bd 41 42"},
    {"e2 41 82", "ef bf bd 41 ef bf bd"},
    {"c2 41", "ef bf bd 41"},
    {"c2 c2 a9", "ef bf bd c2 a9"},
    {"e0 a0 c2 a9", "ef bf bd c2 a9"},
    {"f1 80 80 e2 82 ac", "ef bf bd e2 82 ac"},
    {"ef bb", "ef bf bd"},
    {"ef bb 41", "ef bf bd 41"},
    // stray continuation bytes: one replacement each
    {"80", "ef bf bd"},
    {"bf", "ef bf bd"},
    {"80 80 41", "ef bf bd ef bf bd 41"},
    {"c3 a9 a9", "c3 a9 ef bf bd"},
    // overlong forms: every byte replaced on its own
    {"c0 80", "ef bf bd ef bf bd"},
    {"c1 bf", "ef bf bd ef bf bd"},
    {"e0 80 80", "ef bf bd ef bf bd ef bf bd"},
    {"e0 9f bf", "ef bf bd ef bf bd ef bf bd"},
    {"f0 80 80 80", "ef bf bd ef bf bd ef bf bd ef bf bd"},
    {"f0 8f bf bf", "ef bf bd ef bf bd ef bf bd ef bf bd"},
    // surrogates encoded in UTF-8, alone and as a pair
    {"ed a0 80", "ef bf bd ef bf bd ef bf bd"},
    {"ed bf bf", "ef bf bd ef bf bd ef bf bd"},
    {"ed a0 80 ed b0 80", "ef bf bd ef bf bd ef bf bd ef bf bd ef bf bd ef bf bd"},
    // above U+10FFFF, old five- and six-byte forms, bytes that never occur
    {"f4 90 80 80", "ef bf bd ef bf bd ef bf bd ef bf bd"},
    {"f5 80 80 80", "ef bf bd ef bf bd ef bf bd ef bf bd"},
    {"f7 bf bf bf", "ef bf bd ef bf bd ef bf bd ef bf bd"},
    {"f8 88 80 80 80", "ef bf bd ef bf bd ef bf bd ef bf bd ef bf bd"},
    {"fc 84 80 80 80 80", "ef bf bd ef bf bd ef bf bd ef bf bd ef bf bd ef bf bd"},
    {"fe", "ef bf bd"},
    {"ff", "ef bf bd"},
    {"fe ff", "ef bf bd ef bf bd"},
    // a byte order mark anywhere but at the very start is text
    {"41 ef bb bf", "41 ef bb bf"},
};

TEST(Utf8Decode, MatchesTextDecoder) {
    for (const auto& row : kRows) {
        for (ByteOrderMark bom : {ByteOrderMark::Remove, ByteOrderMark::Keep}) {
            EXPECT_EQ(toHex(decodeUtf8(hexBytes(row.bytes), bom)), row.text)
                << row.bytes << (bom == ByteOrderMark::Remove ? " (remove)" : " (keep)");
        }
    }
}

TEST(Utf8Decode, RemovesOnlyOneLeadingByteOrderMarkAndOnlyWhenAsked) {
    // Remove is TextDecoder's default; Keep is TextDecoder with ignoreBOM set.
    const struct {
        const char* bytes;
        const char* removed;
        const char* kept;
    } rows[] = {
        {"ef bb bf 41", "41", "ef bb bf 41"},
        {"ef bb bf", "", "ef bb bf"},
        {"ef bb bf ef bb bf 41", "ef bb bf 41", "ef bb bf ef bb bf 41"},
        {"ef bb bf ff", "ef bf bd", "ef bb bf ef bf bd"},
        {"ef bb bf 7b 7d", "7b 7d", "ef bb bf 7b 7d"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(toHex(decodeUtf8(hexBytes(row.bytes), ByteOrderMark::Remove)), row.removed) << row.bytes;
        EXPECT_EQ(toHex(decodeUtf8(hexBytes(row.bytes), ByteOrderMark::Keep)), row.kept) << row.bytes;
    }
}

// A sequence cut short by the end of the view is truncated, even when the buffer it was cut from
// goes on with the missing bytes.
TEST(Utf8Decode, StopsAtTheEndOfItsView) {
    const std::string fffd = "\xEF\xBF\xBD";
    for (const char* whole : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF"}) {
        const std::string_view w(whole);
        for (std::size_t n = 1; n < w.size(); ++n) {
            EXPECT_EQ(toHex(decodeUtf8(w.substr(0, n), ByteOrderMark::Keep)), toHex(fffd))
                << toHex(w) << " cut at " << n;
            EXPECT_EQ(toHex(decodeUtf8(w.substr(0, n), ByteOrderMark::Remove)), toHex(fffd))
                << toHex(w) << " cut at " << n;
        }
    }
}

// A strict check of well-formed UTF-8, independent of the decoder's own tables.
bool wellFormed(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        std::uint32_t cp;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else return false;
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < smallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// Random bytes, weighted towards lead and continuation bytes so that near-valid sequences and
// sequences cut off by the end of the input are common.
TEST(Utf8Decode, AnyBytesDecodeToWellFormedTextAndValidTextIsUnchanged) {
    std::mt19937 rng(5);
    const unsigned char interesting[] = {0x41, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                                         0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    for (int i = 0; i < 50000; ++i) {
        std::string bytes(rng() % 12, '\0');
        for (char& b : bytes)
            b = static_cast<char>((rng() & 1) ? interesting[rng() % sizeof interesting] : rng() & 0xFF);
        const std::string text = decodeUtf8(bytes, ByteOrderMark::Keep);
        ASSERT_TRUE(wellFormed(text)) << toHex(bytes) << " -> " << toHex(text);
        EXPECT_EQ(decodeUtf8(text, ByteOrderMark::Keep), text) << toHex(bytes);
        if (wellFormed(bytes)) EXPECT_EQ(text, bytes) << toHex(bytes);
    }
}

}  // namespace
}  // namespace tavrin
