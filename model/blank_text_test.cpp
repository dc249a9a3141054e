#include "model/blank_text.hpp"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// JavaScript's trim() white space: Unicode's, with the byte order mark added and U+0085 left out.
TEST(BlankText, CountsWhiteSpaceAsJavaScriptsTrimDoes) {
    const struct {
        const char* text;
        bool blank;
    } cases[] = {
        {"", true},
        {" \t\r\n\v\f", true},
        {"\xC2\xA0\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8\xE2\x80\xAF\xE3\x80\x80", true},
        {"\xEF\xBB\xBF", true},   // U+FEFF
        {"\xC2\x85", false},      // U+0085, next line: Unicode white space, not JavaScript's
        {"\xE2\x80\x8B", false},  // U+200B, zero width space: neither
        {"  x ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isBlankText(c.text), c.blank) << c.text;
}

}  // namespace
}  // namespace tavrin
