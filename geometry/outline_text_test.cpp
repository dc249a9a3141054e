// Shape outlines, text wrapping and placement, and XML escaping.

#include <gtest/gtest.h>

#include "geometry/shape_outline.hpp"
#include "geometry/text_layout.hpp"
#include "geometry/xml_escape.hpp"
#include "model/constructors.hpp"

namespace tavrin {
namespace {

// Each expected path is the exact text of shapeOutline at 140 by 64, with numbers printed at full
// precision. The kinds text and unknown-kind get the plain rectangle. The stadium's radius is half
// the height, 32, and the diamond joins the midpoints of the edges.
TEST(ShapeOutline, WorkedOutlinesAt140By64) {
    const struct {
        const char* kind;
        const char* path;
    } cases[] = {
        {"rect", "M 0 0 H 140 V 64 H 0 Z"},
        {"text", "M 0 0 H 140 V 64 H 0 Z"},
        {"unknown-kind", "M 0 0 H 140 V 64 H 0 Z"},
        {"round-rect",
         "M 10.666666666666666 0 H 129.33333333333334 Q 140 0 140 10.666666666666666 V 53.333333333333336 Q 140 64 "
         "129.33333333333334 64 H 10.666666666666666 Q 0 64 0 53.333333333333336 V 10.666666666666666 Q 0 0 "
         "10.666666666666666 0 Z"},
        {"stadium", "M 32 0 H 108 Q 140 0 140 32 V 32 Q 140 64 108 64 H 32 Q 0 64 0 32 V 32 Q 0 0 32 0 Z"},
        {"arrow", "M 0 14.08 H 95.2 V 0 L 140 32 L 95.2 64 V 49.92 H 0 Z"},
        {"document", "M 0 0 H 140 V 56.32 Q 105 65.536 70 56.32 Q 35 54.016 0 59.392 Z"},
        {"ellipse", "M 70 0 A 70 32 0 1 1 70 64 A 70 32 0 1 1 70 0 Z"},
        {"diamond", "M 70 0 L 140 32 L 70 64 L 0 32 Z"},
        {"triangle", "M 70 0 L 140 64 L 0 64 Z"},
        {"parallelogram", "M 25.2 0 L 140 0 L 114.8 64 L 0 64 Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(shapeOutline(c.kind, 140, 64), c.path) << c.kind;
    // A note is outlined as a round-rect; its fold is a separate path.
    EXPECT_EQ(shapeOutline("note", 140, 64), shapeOutline("round-rect", 140, 64));
    EXPECT_EQ(noteFoldPath(140, 64), "M 127.2 0 L 140 12.8 H 127.2 Z");

    // The cloud's long path is checked only at its start and at its end.
    const std::string cloud = shapeOutline("cloud", 140, 64);
    EXPECT_EQ(cloud.rfind(
                  "M 2.8000000000000007 39.68 A 28 14.080000000000002 0 1 1 58.8 39.68 L 22.400000000000002 20.48", 0),
              0u);
    const std::string end = "A 22.400000000000002 11.264000000000001 0 1 1 53.2 49.92 Z";
    EXPECT_EQ(cloud.substr(cloud.size() - end.size()), end);
}

TEST(ShapeOutline, CornerRadiiAndFold) {
    // round-rect 30 by 12: radius min(14, 5, 2) = 2; stadium 200 by 40: radius 20; fold of a
    // 60 by 40 note: min(18, 12, 8) = 8.
    EXPECT_EQ(shapeOutline("round-rect", 30, 12), roundedRectPath(0, 0, 30, 12, 2));
    // The path must open at the radius 2 on the top edge.
    EXPECT_EQ(shapeOutline("round-rect", 30, 12).substr(0, 12), "M 2 0 H 28 Q");
    EXPECT_EQ(shapeOutline("stadium", 200, 40).substr(0, 14), "M 20 0 H 180 Q");
    EXPECT_EQ(noteFoldPath(60, 40), "M 52 0 L 60 8 H 52 Z");
    // At zero width every rounded kind becomes the plain rectangle path, with no curves.
    for (const char* kind : {"round-rect", "note", "stadium"})
        EXPECT_EQ(shapeOutline(kind, 0, 50), "M 0 0 H 0 V 50 H 0 Z") << kind;
    // A negative radius gives the plain rectangle, placed at its x and y.
    EXPECT_EQ(roundedRectPath(5, 6, 10, 20, -1), "M 5 6 H 15 V 26 H 5 Z");
    // Radius 50 is cut to half the width, 5, so the top edge starts and ends at x 5.
    EXPECT_EQ(roundedRectPath(0, 0, 10, 100, 50).substr(0, 11), "M 5 0 H 5 Q");  // radius limited to w/2
}

// Every case wraps at font size 13. Width 44 gives a capacity of 5 characters, so "ab cd" exactly
// fills a line.
TEST(WrapText, Table) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* name;
        std::string text;
        double width;
        Lines want;
    } cases[] = {
        {"empty text", "", 200, {""}},
        {"whitespace collapses, one trailing space kept", "  one   two  ", 400, {"one two "}},
        {"empty paragraph", "a\n\nb", 200, {"a", "", "b"}},
        {"only spaces", "   ", 200, {""}},
        {"blank paragraph after text", "x\n   ", 200, {"x"}},
        {"carriage returns removed", "a\r\nb\r", 200, {"a", "b"}},
        {"greedy packing at capacity 5", "ab cd ef", 44, {"ab cd", "ef"}},
        {"a long word is not split", "abcdefghij x", 44, {"abcdefghij", "x"}},
        {"trailing space dropped when it does not fit", "abcde ", 44, {"abcde"}},
        {"other whitespace splits words",
         "a\tb\xC2\xA0"
         "c\xE3\x80\x80"
         "d",
         400,
         {"a b c d"}},
        {"U+0085 is not whitespace",
         "a\xC2\x85"
         "b",
         400,
         {"a\xC2\x85"
          "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapText(c.text, 13, c.width), c.want) << c.name;
}

// Width 10 would give fewer characters, so the capacity floor of 4 applies.
TEST(WrapText, CapacityAndLineLimit) {
    // Font size 13: capacity 19 at width 144, 5 at 44 and 40, at least 4 at 10.
    const struct {
        double width;
        std::size_t capacity;
    } cases[] = {{144, 19}, {44, 5}, {40, 5}, {10, 4}};
    for (const auto& c : cases) {
        // The x characters plus " y" come to exactly the capacity; " yz" is one more and must
        // break.
        const std::string fits(c.capacity - 2, 'x');
        // "xx.. y": exactly the capacity fits on one line, one more character breaks it.
        EXPECT_EQ(wrapText(fits + " y", 13, c.width).size(), 1u) << c.width;
        EXPECT_EQ(wrapText(fits + " yz", 13, c.width).size(), 2u) << c.width;
    }
    // Lengths are UTF-16 code units: an emoji counts 2, an accented letter 1.
    EXPECT_EQ(wrapText("\xF0\x9F\x98\x80 ab", 13, 40).size(), 1u);   // 2 + 1 + 2 = 5
    EXPECT_EQ(wrapText("\xF0\x9F\x98\x80 abc", 13, 40).size(), 2u);  // 6
    EXPECT_EQ(wrapText("\xC3\xA9\xC3\xA9\xC3\xA9 a", 13, 40).size(), 1u);

    // Fifteen two-character words fill the minimum capacity of 4 one per line, since "w0 w1" would
    // need 5. The output is cut to 12 lines, and the twelfth begins with the twelfth word, w1.
    std::string fifteen;
    for (int i = 0; i < 15; ++i) fifteen += "w" + std::to_string(i % 10) + " ";
    const auto lines = wrapText(fifteen, 13, 10);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[11].rfind("w1", 0), 0u);
}

TEST(LayoutShapeText, PlacementByAlignAndLineCount) {
    // The lines are 13 × 1.25 = 16.25 apart. Left and right text sits 10 in from each edge (x 10
    // and 130), and centred text sits at half the width, 70.
    Shape s = createShape("rect", 0, 0, 140, 64, "one\ntwo\nthree");
    const struct {
        const char* align;
        double x;
        TextAnchor anchor;
    } aligns[] = {{"left", 10, TextAnchor::Start}, {"right", 130, TextAnchor::End}, {"center", 70, TextAnchor::Middle}};
    for (const auto& a : aligns) {
        s.style.align = a.align;
        const auto lines = layoutShapeText(s);
        ASSERT_EQ(lines.size(), 3u);
        // Block of three lines of 13 * 1.25 centred on 32: first at 32 - 16.25.
        EXPECT_EQ(lines[0].y, 15.75);
        EXPECT_EQ(lines[1].y, 32);
        EXPECT_EQ(lines[2].y, 48.25);
        for (const auto& l : lines) {
            EXPECT_EQ(l.x, a.x) << a.align;
            EXPECT_EQ(l.anchor, a.anchor) << a.align;
        }
    }
    // The wrapping width is w - 16, whatever the font size.
    Shape narrow = createShape("rect", 0, 0, 60, 40, "ab cd ef");  // width 44: capacity 5 at size 13
    EXPECT_EQ(layoutShapeText(narrow).size(), 2u);
    EXPECT_EQ(layoutShapeText(createShape("rect", 0, 0, 140, 64)).size(), 1u);  // empty text: one line
}

// An existing entity is escaped again. Tab, line feed and carriage return survive, while the other
// controls, U+FFFE and U+FFFF become U+FFFD. DEL, accented letters and emoji pass unchanged.
TEST(EscapeXml, EntitiesAndCharactersXmlCannotHold) {
    const struct {
        std::string_view text, want;
    } cases[] = {
        {"&lt;", "&amp;lt;"},
        {"a<b>\"c'd&", "a&lt;b&gt;&quot;c&apos;d&amp;"},
        // Controls XML 1.0 refuses become U+FFFD, one each; tab, line feed and carriage return stay.
        {std::string_view("a\x07"
                          "b\0c\x1F",
                          6),
         "a\uFFFDb\uFFFDc\uFFFD"},
        {"\t\n\r", "\t\n\r"},
        // The non-characters U+FFFE and U+FFFF too, while their neighbours pass.
        {"\uFFFC\xEF\xBF\xBE\xEF\xBF\xBF\uFFFD", "\uFFFC\uFFFD\uFFFD\uFFFD"},
        {"\x7F é \U0001F600", "\x7F é \U0001F600"},
        {"\xEF\xBF", "\xEF\xBF"},  // cut short at the end: left for the output's UTF-8 repair
    };
    for (const auto& c : cases) EXPECT_EQ(escapeXml(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace tavrin
