// Print preparation: the orientation read from the view box, the page rule, and the SVG made
// to fill the print sheet.

#include "export/print_prep.hpp"

#include <gtest/gtest.h>

#include "geometry/page_svg.hpp"
#include "model/constructors.hpp"

namespace tavrin {
namespace {

// Each case pairs a start tag with the orientation its view box should give. The cases cover a
// tall, a wide and a square box, and numbers split by commas and runs of whitespace, even doubled
// commas. They also cover exponent notation, a height of inf, a px suffix and only three numbers,
// and no view box at all. A viewBox text inside another attribute's quoted value must not be read,
// while a single-quoted viewBox is read. A look-alike svgx tag placed ahead of the svg tag still
// gives portrait.
TEST(PrintOrientation, PortraitOnlyWhenTheViewBoxIsTallerThanWide) {
    const struct {
        const char* svg;
        PrintOrientation expected;
    } cases[] = {
        {R"(<svg viewBox="0 0 380 880">)", PrintOrientation::Portrait},
        {R"(<svg viewBox="0 0 880 380">)", PrintOrientation::Landscape},
        {R"(<svg viewBox="0 0 500 500">)", PrintOrientation::Landscape},  // a square
        {R"(<svg viewBox="-10,-20 , 10.25,,30">)", PrintOrientation::Portrait},
        {"<svg viewBox=\"\t0\n0  1e2 2e2 \">", PrintOrientation::Portrait},
        {R"(<svg viewBox="0 0 100 inf">)", PrintOrientation::Landscape},
        {R"(<svg viewBox="0 0 100 200px">)", PrintOrientation::Landscape},
        {R"(<svg viewBox="0 0 100">)", PrintOrientation::Landscape},
        {R"(<svg width="100" height="900">)", PrintOrientation::Landscape},  // no view box
        {R"(<svg data-x="viewBox='0 0 1 9'" viewBox='0 0 9 1'>)", PrintOrientation::Landscape},
        {R"(<svgx viewBox="0 0 1 9"><svg viewBox="0 0 1 9">)", PrintOrientation::Portrait},
        {"not svg at all", PrintOrientation::Landscape},
    };
    // Streaming the input into the failure message makes a failing case name itself.
    for (const auto& c : cases) EXPECT_EQ(printOrientation(c.svg), c.expected) << c.svg;
}

// The rule is compared as whole text, spaces and semicolons included, since the page places it
// without change.
TEST(PrintPageRule, NamesTheOrientationAndHalfInchMargins) {
    EXPECT_EQ(printPageRule(PrintOrientation::Landscape), "@page { size: landscape; margin: 0.5in; }");
    EXPECT_EQ(printPageRule(PrintOrientation::Portrait), "@page { size: portrait; margin: 0.5in; }");
}

// Removal ignores the case of attribute names and takes single or double quotes. It also drops the
// whitespace before each removed attribute and before the closing '>'. Leading whitespace, the XML
// declaration and the blank lines after it go too. A name counts only when it is the whole name.
TEST(SvgForPrint, DropsTheDeclarationAndTheSvgsOwnSizing) {
    // The tail begins with a space and ends with '>': the added attributes always come after the
    // attributes that were kept.
    constexpr const char* kAdded = R"( preserveAspectRatio="xMidYMid meet" role="img" aria-label="Diagram">)";
    const struct {
        const char* svg;
        std::string expected;
    } cases[] = {
        {"  <?xml version=\"1.0\"?>\n\n<svg viewBox=\"0 0 2 1\" width=\"2\" height=\"1\"><rect/></svg>",
         std::string(R"(<svg viewBox="0 0 2 1")") + kAdded + "<rect/></svg>"},
        {R"(<svg WIDTH="2" xmlns="x" Height='1' PreserveAspectRatio="none"   >)",
         std::string(R"(<svg xmlns="x")") + kAdded},
        {"<svg\n  width=\"2\"\n  viewBox=\"0 0 2 1\"\n>", std::string("<svg\n  viewBox=\"0 0 2 1\"") + kAdded},
        // Only whole names count; a quoted ">" does not end the tag; the body is left alone.
        {R"(<svg data-width="3" title="a > b" widths="4"><text width="9">x</text>)",
         std::string(R"(<svg data-width="3" title="a > b" widths="4")") + kAdded + R"(<text width="9">x</text>)"},
        {"<svg>", std::string("<svg") + kAdded},
        {"<svg/>", std::string(R"(<svg preserveAspectRatio="xMidYMid meet" role="img" aria-label="Diagram"/>)")},
        // A declaration elsewhere than at the start is not ours to remove.
        {"<svg><?xml x?></svg>", std::string("<svg") + kAdded + "<?xml x?></svg>"},
        {"plain text", "plain text"},
    };
    for (const auto& c : cases) EXPECT_EQ(svgForPrint(c.svg), c.expected) << c.svg;
}

// This runs the real export of a new page, cropped with padding 40. rfind at position 0 is a
// starts-with check: the sheet must open with the rewritten tag, xmlns and viewBox kept and the
// added attributes after them. The 1600 by 1100 box is wider than tall, so it gives landscape.
TEST(SvgForPrint, PreparesThePagesOwnSvg) {
    const std::string svg = pageToSvg(createPage(), {.padding = 40, .cropToContent = true});
    const std::string sheet = svgForPrint(svg);
    EXPECT_EQ(
        sheet.rfind(
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1600 1100" preserveAspectRatio="xMidYMid meet" role="img" aria-label="Diagram">)",
            0),
        0u)
        << sheet;
    EXPECT_EQ(printOrientation(svg), PrintOrientation::Landscape);
}

}  // namespace
}  // namespace tavrin
