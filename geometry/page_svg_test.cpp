// The page's SVG text and the canvas scene built from the same element builders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "geometry/canvas_scene.hpp"
#include "geometry/page_svg.hpp"
#include "model/constructors.hpp"
#include "model/model_test_support.hpp"

namespace tavrin {
namespace {

using testing::layerOf;
using testing::pageOf;

// Splits text at every line feed and keeps empty pieces. "a\nb" gives {"a", "b"}, a text ending in
// a line feed gives a last empty string, and a text with none gives one element. For the last
// piece lf is npos, so substr takes the rest.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t lf = text.find('\n', start);
        out.push_back(text.substr(start, lf - start));
        if (lf == std::string::npos) return out;
        start = lf + 1;
    }
}

// Builds a shape with createShape, then replaces its id so connectors in the tests can name their
// ends by a fixed id.
Shape shapeAt(std::string id, double x, double y, double w, double h, std::string kind = "rect") {
    Shape s = createShape(kind, x, y, w, h);
    s.id = std::move(id);
    return s;
}

// An empty default page has no content to grow the view box, so the box is the page itself, 1600
// by 1100. The four lines are the XML declaration, the svg start tag, the background rect and the
// end tag.
TEST(PageToSvg, EmptyPageIsFourLines) {
    const Page page = createPage();
    EXPECT_EQ(pageToSvg(page),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1600 1100\" width=\"1600\" height=\"1100\">\n"
              "<rect x=\"0\" y=\"0\" width=\"1600\" height=\"1100\" fill=\"#f7f4ee\" />\n"
              "</svg>");
}

// The text with spans is pageToSvg's, its head, elements and tail put back together make it
// whole, and each element's rows hold its shape or connector.
TEST(PageToSvg, WithSpansTheElementsMakeUpTheText) {
    // A plain rectangle a and a turned cloud b well below it, joined by a connector with a label.
    Shape a = shapeAt("a", 100, 200, 140, 60);
    Shape b = shapeAt("b", 400, 600, 140, 60, "cloud");
    b.rotation = 30;
    b.text = "Turned";
    Connector c = createConnector("a", "b");
    c.id = "c";
    c.label = "on to";
    const PagePtr page = pageOf({layerOf({shareObject(a), shareObject(b), shareObject(c)})});
    const PageSvgText svg = pageToSvgWithSpans(*page);
    EXPECT_EQ(svg.text, pageToSvg(*page));
    EXPECT_EQ(svg.viewBox, svgViewBox(*page));
    ASSERT_EQ(svg.elements.size(), 3u);
    // Rebuilding works because writePageSvg writes a line feed before each element and starts its
    // span after it, while the tail starts with the line feed before the end tag. Any byte between
    // spans that no span held would make the joined text differ.
    std::string joined = svg.text.substr(0, svg.headEnd);
    for (const SvgElementSpan& e : svg.elements) joined += "\n" + svg.text.substr(e.begin, e.end - e.begin);
    EXPECT_EQ(joined + svg.text.substr(svg.tailBegin), svg.text);
    // The connector comes first, from a's lower edge down to b's upper edge.
    EXPECT_LE(svg.elements[0].top, 260);
    // a's lower edge is at 200 + 60 = 260 and b's upper edge at 600, so the connector's rows must
    // cover at least 260 to 600.
    EXPECT_GE(svg.elements[0].bottom, 600);
    // Each shape's rows must hold its box yet stay narrow. For b, turned 30 degrees, the outline
    // reaches half of hypot(140, 66), about 77, plus a small margin either side of its middle at
    // 630.
    for (const auto& [span, shape] : {std::pair{svg.elements[1], a}, std::pair{svg.elements[2], b}}) {
        EXPECT_LE(span.top, shape.y) << shape.id;
        EXPECT_GE(span.bottom, shape.y + shape.h) << shape.id;
        // The bound of 400 checks that the rows were not widened to everywhere, so a band far from
        // the shape could still leave it out.
        EXPECT_LT(span.bottom - span.top, 400) << shape.id;
    }
}

TEST(PageToSvg, ViewBoxRules) {
    // Each case is one shape on a layer whose visibility comes from visible, the padding and crop
    // choice to use, and the expected view box.
    const struct {
        const char* name;
        Rect shape;
        bool visible;
        SvgOptions options;
        Rect want;
    } cases[] = {
        {"whole page", {100, 100, 140, 64}, true, {40, false}, {0, 0, 1600, 1100}},
        {"cropped", {100, 100, 140, 64}, true, {40, true}, {60, 60, 220, 144}},
        {"content before the page", {-50, 20, 100, 50}, true, {32, false}, {-82, -12, 1682, 1112}},
        {"content beyond the page", {1700, 1200, 100, 100}, true, {32, false}, {0, 0, 1832, 1332}},
        {"cropping without visible shapes shows the page", {100, 100, 10, 10}, false, {32, true}, {0, 0, 1600, 1100}},
    };
    // Worked cases. Cropped: 100 - 40 = 60 and 140 + 2 * 40 = 220. Content at x -50 with padding
    // 32 starts the box at -82 and widens it to 1600 + 82 = 1682. Content beyond ends at 1700 +
    // 100 + 32 = 1832. With its only layer hidden, cropping finds no visible shape and falls back
    // to the page.
    for (const auto& c : cases) {
        const PagePtr page =
            pageOf({layerOf({shareObject(shapeAt("a", c.shape.x, c.shape.y, c.shape.w, c.shape.h))}, c.visible)});
        EXPECT_EQ(svgViewBox(*page, c.options), c.want) << c.name;
    }
    // The same view box is written into the svg start tag, with width and height equal to its
    // size.
    const PagePtr before = pageOf({layerOf({shareObject(shapeAt("a", -50, 20, 100, 50))})});
    EXPECT_EQ(
        lines(pageToSvg(*before))[1],
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-82 -12 1682 1112\" width=\"1682\" height=\"1112\">");
}

TEST(PageToSvg, ElementsInOrder) {
    Shape a = shapeAt("a", 100, 100, 100, 50);
    a.text = "x < y & z";
    Shape b = shapeAt("b", 400, 300, 100, 50);
    b.kind = "note";
    Shape hidden = shapeAt("h", 0, 500, 100, 50);
    Shape t = shapeAt("t", 100, 500, 100, 40, "text");
    t.w = 100;
    t.rotation = 30;
    Connector both = createConnector("a", "b", "straight");
    both.startArrow = "arrow";
    both.label = "yes";
    Connector blank = createConnector("b", "a", "straight");
    blank.label = "   ";
    blank.endArrow = "none";
    const Connector toHidden = createConnector("a", "h");
    const Connector toMissing = createConnector("a", "nowhere");
    // Connectors sit among the shapes in the layer, yet all connectors are written before all
    // shapes. toHidden and toMissing are left out because one end is not a visible shape, and the
    // hidden layer's shape is not drawn.
    Page p = *pageOf({layerOf({shareObject(a), shareObject(both), shareObject(blank), shareObject(toHidden),
                               shareObject(toMissing), shareObject(b), shareObject(t)}),
                      layerOf({shareObject(hidden)}, false)});
    p.background = "say \"hi\"";

    const std::vector<std::string> got = lines(pageToSvg(p));
    // Twelve lines: the three head lines; four for both (line, end arrowhead, start arrowhead,
    // label); one for blank, whose blank label is skipped; three shapes; and the end tag.
    ASSERT_EQ(got.size(), 12u);
    EXPECT_EQ(got[2], "<rect x=\"0\" y=\"0\" width=\"1600\" height=\"1100\" fill=\"say &quot;hi&quot;\" />");
    // The straight route runs from a's lower middle (150, 150) to b's upper middle (450, 300).
    EXPECT_EQ(got[3],
              "<path d=\"M 150 150 L 450 300\" fill=\"none\" stroke=\"#16397a\" stroke-width=\"1.75\" "
              "stroke-linecap=\"round\" stroke-linejoin=\"round\" />");
    EXPECT_EQ(got[4].rfind("<path d=\"M 450 300 L ", 0), 0u);  // end arrowhead first
    EXPECT_EQ(got[5].rfind("<path d=\"M 150 150 L ", 0), 0u);  // then the start arrowhead
    EXPECT_NE(got[5].find("fill=\"#16397a\" stroke=\"none\" />"), std::string::npos);
    // The label sits at the route's midpoint (300, 225), and the single quotes in the font family
    // are escaped as &apos;.
    EXPECT_EQ(
        got[6],
        "<text x=\"300\" y=\"225\" text-anchor=\"middle\" dominant-baseline=\"middle\" "
        "font-family=\"system-ui, &apos;Segoe UI&apos;, sans-serif\" font-size=\"12\" fill=\"#12233f\">yes</text>");
    EXPECT_EQ(got[7].rfind("<path d=\"M 450 300 L 150 150\"", 0), 0u);  // its blank label is not written
    EXPECT_EQ(got[8], shapeToSvg(a));
    EXPECT_NE(got[8].find(">x &lt; y &amp; z</text>"), std::string::npos);
    EXPECT_EQ(got[9], shapeToSvg(b));
    // The text shape t is placed by translate and turned about its own centre (50, 20), half of
    // 100 by 40; its frame has neither fill nor stroke.
    EXPECT_EQ(got[10].rfind("<g transform=\"translate(100 500) rotate(30 50 20)\"><path d=\"M 0 0 H 100 V 40 H 0 Z\" "
                            "fill=\"none\" stroke=\"none\" stroke-width=\"1.75\" />",
                            0),
              0u);
    EXPECT_EQ(got[11], "</svg>");
}

// A note still gets its fold path and an empty text element when its text is empty.
TEST(ShapeToSvg, NoteWithFoldAndEmptyText) {
    Shape n = shapeAt("n", 10, 20, 60, 40, "note");
    n.w = 60;  // smaller than a new note may be
    n.h = 40;
    n.text = "";
    EXPECT_EQ(shapeToSvg(n),
              "<g transform=\"translate(10 20) rotate(0 30 20)\">"
              "<path d=\"M 6.666666666666667 0 H 53.333333333333336 Q 60 0 60 6.666666666666667 V 33.333333333333336 Q "
              "60 40 53.333333333333336 40 H 6.666666666666667 Q 0 40 0 33.333333333333336 V 6.666666666666667 Q 0 0 "
              "6.666666666666667 0 Z\" fill=\"#eef3fb\" stroke=\"#16397a\" stroke-width=\"1.75\" />"
              "<path d=\"M 52 0 L 60 8 H 52 Z\" fill=\"#f3e2b0\" stroke=\"#16397a\" stroke-width=\"1.75\" />"
              "<text x=\"30\" y=\"20\" text-anchor=\"middle\" dominant-baseline=\"middle\" font-family=\"system-ui, "
              "&apos;Segoe UI&apos;, sans-serif\" font-size=\"13\" font-weight=\"500\" font-style=\"normal\" "
              "fill=\"#12233f\"></text></g>");
}

TEST(SvgBytes, LoneSurrogatesBecomeReplacementCharacters) {
    // UTF-8 holds no surrogates. A lone high surrogate stored as three bytes becomes U+FFFD, while
    // a high and a low surrogate stored as two three-byte units are joined into one four-byte
    // sequence.
    EXPECT_EQ(svgBytes("a\xED\xA0\x80z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(svgBytes("\xED\xA0\xBD\xED\xB8\x80"), "\xF0\x9F\x98\x80");  // a pair held as two units
    EXPECT_EQ(svgBytes("plain é"), "plain é");
}

TEST(CanvasScene, SelectionEditingAndHandles) {
    Shape t = shapeAt("t", 100, 500, 100, 40, "text");
    Shape r = shapeAt("r", 200, 20, 100, 40);
    r.text = "hello";
    Connector c = createConnector("t", "r");
    c.id = "c";
    c.label = " ";
    const PagePtr page = pageOf({layerOf({shareObject(t), shareObject(r), shareObject(c)})});

    // The canvas shares the export's element builders, so an unselected shape's markup equals
    // shapeToSvg. Unlike the export, the canvas draws a label of one space.
    const CanvasScene plain = buildCanvasScene(*page, {}, "", 2, {});
    ASSERT_EQ(plain.shapes.size(), 2u);
    EXPECT_EQ(plain.shapes[0].markup, shapeToSvg(t));  // unselected: exactly what is exported
    ASSERT_EQ(plain.connectors.size(), 1u);
    EXPECT_NE(plain.connectors[0].markup.find("<text"), std::string::npos);  // a label of one space is drawn
    EXPECT_EQ(plain.aids, "");

    // Shape t and connector c are selected while r is being edited.
    const CanvasScene selected = buildCanvasScene(*page, {"t", "c"}, "r", 2, {});
    EXPECT_NE(selected.shapes[0].markup.find("fill=\"none\" stroke=\"#d9822b\""), std::string::npos);
    EXPECT_EQ(selected.shapes[1].markup.find("<text"), std::string::npos);  // being edited: no text lines
    EXPECT_NE(selected.connectors[0].markup.find("stroke=\"#d9822b\""), std::string::npos);
    EXPECT_EQ(selected.aids, "");  // two objects selected: no handles

    const CanvasScene one = buildCanvasScene(*page, {"r"}, "", 2, {});
    // Handles are counted by their width="3.5" attribute; one selected shape has eight.
    std::size_t handles = 0;
    for (std::size_t at = one.aids.find("width=\"3.5\""); at != std::string::npos;
         at = one.aids.find("width=\"3.5\"", at + 1))
        ++handles;
    EXPECT_EQ(handles, 8u);
    EXPECT_NE(one.aids.find("stroke-width=\"0.5\""), std::string::npos);
    EXPECT_EQ(buildCanvasScene(*page, {"c"}, "", 2, {}).aids, "");  // a connector has no handles
}

TEST(CanvasScene, GridAndAids) {
    Page p = createPage();
    p.width = 40;
    p.height = 20;
    p.grid.size = 16;
    // With spacing 16 on a 40 by 20 page, vertical lines fall at 0, 16 and 32 and horizontal ones
    // at 0 and 16, each spanning the page.
    EXPECT_EQ(canvasGrid(p),
              "<path d=\"M 0 0 V 20 M 16 0 V 20 M 32 0 V 20 M 0 0 H 40 M 0 16 H 40\" fill=\"none\" "
              "stroke=\"rgba(22,57,122,0.08)\" stroke-width=\"1\" />");
    p.grid.size = 0;  // spacing 1
    const std::string fine = canvasGrid(p);
    // Spacing 1 puts a line on every unit from 0 to each edge inclusive: 41 vertical lines for
    // width 40 and 21 horizontal lines for height 20.
    EXPECT_EQ(std::count(fine.begin(), fine.end(), 'M'), 41 + 21);
    p.grid.visible = false;
    EXPECT_EQ(canvasGrid(p), "");

    EditingAids aids;
    // A drawing rectangle of zero size is written as 1 by 1.
    aids.drawing = Rect{5, 5, 0, 0};
    aids.guides = {{'x', 200}, {'y', 50}};
    const std::string out = canvasAids(aids, nullptr, 4);
    EXPECT_NE(out.find("<rect x=\"5\" y=\"5\" width=\"1\" height=\"1\" fill=\"none\""), std::string::npos);
    // Guides run well past the page both ways, from -2000 to 4000.
    EXPECT_NE(
        out.find("<line x1=\"200\" y1=\"-2000\" x2=\"200\" y2=\"4000\" stroke=\"#d9822b\" stroke-width=\"0.25\" />"),
        std::string::npos);
    EXPECT_NE(out.find("<line x1=\"-2000\" y1=\"50\" x2=\"4000\" y2=\"50\""), std::string::npos);
}

// The exported SVG is read by real consumers: an XML parser and an SVG renderer.
TEST(PageToSvg, RealConsumersAcceptIt) {
    // One cloud whose text holds every XML special character, a line break, a lone surrogate and
    // control bytes. Then one shape of every kind, four to a row 200 apart, each joined to the one
    // before by a connector of one of the first three connector kinds in turn.
    Shape a = shapeAt("a", 0, 0, 140, 64, "cloud");
    a.text = "Fish & chips <today> \"quoted\" 'single'\nsecond line \xED\xA0\x80";
    // The explicit length of 11 keeps the trailing NUL, where a plain literal would end.
    a.text += std::string(" bell\x07 nul\0", 11);  // controls XML cannot hold
    a.rotation = 15;
    std::vector<ObjectPtr> objects = {shareObject(a)};
    int i = 0;
    for (std::string_view kind : SHAPE_KINDS) {
        Shape s = shapeAt("k" + std::to_string(i), 200.0 * (i % 4), 150.0 * (i / 4) + 100, 140, 64, std::string(kind));
        objects.push_back(shareObject(s));
        if (i > 0) {
            Connector c = createConnector("k" + std::to_string(i - 1), s.id, CONNECTOR_KINDS[i % 3]);
            c.label = "step <" + std::to_string(i) + ">";
            c.startArrow = "arrow";
            objects.push_back(shareObject(c));
        }
        ++i;
    }
    const PagePtr page = pageOf({layerOf(objects)});
    const std::string path = ::testing::TempDir() + "tavrin-consumers.svg";
    // svgBytes runs first, so the lone surrogate is already U+FFFD when the file is read.
    std::ofstream(path, std::ios::binary) << svgBytes(pageToSvg(*page));
    // The test passes only when xmllint parses the file and rsvg-convert renders it, both run
    // through the shell.
    EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0);
    EXPECT_EQ(std::system(("rsvg-convert -o " + path + ".png " + path).c_str()), 0);
    std::remove((path + ".png").c_str());
    std::remove(path.c_str());
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// Inclusive on every edge: inner may touch outer's sides.
bool contains(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

TEST(CanvasScene, DrawingBoxesHoldWhatIsDrawn) {
    Shape plain = shapeAt("a", 100, 100, 140, 64);
    EXPECT_TRUE(contains(shapeDrawingBounds(plain), {100, 100, 140, 64}));

    // Turned by 45 degrees, the corners reach further than the unturned box.
    Shape turned = plain;
    turned.rotation = 45;
    const Rect t = shapeDrawingBounds(turned);
    // Half extents of the turned box: 70 cos 45 + 32 sin 45 = 72.1 on both axes about (170, 132).
    EXPECT_TRUE(contains(t, {170 - 72.1, 132 - 72.1, 144.2, 144.2}));
    EXPECT_FALSE(contains(shapeDrawingBounds(plain), {170 - 72.1, 132 - 72.1, 144.2, 144.2}));

    // Twelve lines of one long word each overflow a small shape above and below, and to both sides.
    Shape overflowing = shapeAt("o", 0, 0, 40, 20);
    overflowing.text = "";
    for (int i = 0; i < 12; ++i) overflowing.text += "abcdefghijklmnopqrstuvwxyz\n";
    const Rect o = shapeDrawingBounds(overflowing);
    EXPECT_LT(o.y, -50);
    EXPECT_GT(o.y + o.h, 70);
    EXPECT_LT(o.x, -100);

    // The route is bounded by a's lower middle (50, 50) and b's upper middle (350, 200); the
    // expected box adds 10 on every side for the arrowhead.
    const Shape a = shapeAt("a", 0, 0, 100, 50), b = shapeAt("b", 300, 200, 100, 50);
    Connector c = createConnector("a", "b", "curve");
    c.label = "a label longer than the route";
    const Rect r = connectorDrawingBounds(c, a, b);
    EXPECT_TRUE(contains(r, {50 - 10, 50 - 10, 300 + 20, 150 + 20}));  // the route and its arrowhead
}

TEST(CanvasScene, WithinKeepsOnlyWhatMeetsTheRectangle) {
    const PagePtr page =
        pageOf({layerOf({shareObject(shapeAt("near", 0, 0, 100, 50)), shareObject(shapeAt("far", 5000, 5000, 100, 50)),
                         shareObject(createConnector("near", "far"))})});
    const CanvasScene all = buildCanvasScene(*page, {}, "", 1, {});
    EXPECT_EQ(all.shapes.size(), 2u);
    // Only what meets the rectangle is kept. far at 5000 lies outside, while the connector counts
    // because its route starts inside.
    const CanvasScene part = buildCanvasScene(*page, {}, "", 1, {}, Rect{-50, -50, 400, 400});
    ASSERT_EQ(part.shapes.size(), 1u);
    EXPECT_EQ(part.shapes[0].id, "near");
    EXPECT_EQ(part.connectors.size(), 1u);  // the connector reaches into the rectangle from afar
}

// No byte an XML parser refuses (controls other than tab, line feed and carriage return), and no
// non-finite number written as "null".
void expectWellFormedForXml(const std::string& svg, const std::string& what) {
    // Stops at the first bad byte, so one text does not add a failure for every byte.
    for (const char c : svg) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            ADD_FAILURE() << what << ": control character " << int(c);
            return;
        }
    }
    // A non-finite number would be written as "null", so any occurrence fails; no text in these
    // tests contains that word.
    EXPECT_EQ(svg.find("null"), std::string::npos) << what;
}

TEST(PageToSvg, ControlCharactersOfTextsBecomeReplacementCharacters) {
    Shape a = shapeAt("a", 0, 0, 200, 60);
    // The explicit length of 15 keeps the NUL inside the text.
    a.text = std::string("bell\x07 and nul\0!", 15);
    Shape b = shapeAt("b", 400, 0, 100, 60);
    Connector c = createConnector("a", "b");
    c.label = "tab\tstays, escape\x1B goes";
    c.style.fontFamily = "Fancy\x01";
    const PagePtr page = pageOf({layerOf({shareObject(a), shareObject(b), shareObject(c)})});
    const std::string svg = pageToSvg(*page);
    expectWellFormedForXml(svg, "page SVG");
    // Each control byte becomes U+FFFD, whether it is in a shape text, a connector label or a font
    // family attribute, while tab is kept because XML allows it.
    EXPECT_NE(svg.find(">bell\uFFFD and nul\uFFFD!</text>"), std::string::npos);
    EXPECT_NE(svg.find(">tab\tstays, escape\uFFFD goes</text>"), std::string::npos);
    EXPECT_NE(svg.find("font-family=\"Fancy\uFFFD\""), std::string::npos);
    // The canvas markup built from the same page must meet the same rule.
    const CanvasScene scene = buildCanvasScene(*page, {}, "", 1, {});
    for (const auto& f : scene.shapes) expectWellFormedForXml(f.markup, "canvas shape " + f.id);
    for (const auto& f : scene.connectors) expectWellFormedForXml(f.markup, "canvas connector " + f.id);
}

TEST(PageToSvg, NumbersStayFiniteOnExtremePages) {
    // Every value below is finite, as a file may hold it; sums and products of them are not.
    Shape far = shapeAt("far", 1.7e308, -1.7e308, 1.7e308, 1.7e308);
    far.text = "x";
    far.style.fontSize = 1e308;
    far.style.strokeWidth = 1e308;
    Shape back = shapeAt("back", -1.7e308, 0, 100, 100, "cloud");
    Connector c = createConnector("far", "back", "curve");
    c.startArrow = "arrow";
    c.label = "label";
    c.style.fontSize = 1e308;
    Page p = *pageOf({layerOf({shareObject(far), shareObject(back), shareObject(c)})});
    p.width = 1.7e308;
    p.height = 1.7e308;
    p.grid.size = 1e-300;
    // Normal padding, padding large enough to overflow the box, and the same padding cropped to
    // content.
    for (const SvgOptions options : {SvgOptions{32, false}, SvgOptions{1e308, false}, SvgOptions{1e308, true}}) {
        const std::string svg = pageToSvg(p, options);
        expectWellFormedForXml(svg, "page SVG");
        EXPECT_NE(svg.find("1.7976931348623157e+308"), std::string::npos)
            << "an overflow is written as the largest number";
    }
    // A selected extreme shape also draws its editing aids, and the grid spacing of 1e-300 goes
    // through the grid builder as well.
    const CanvasScene scene = buildCanvasScene(p, {"far"}, "", 1, {}, Rect{-1e308, -1e308, 1.7e308, 1.7e308});
    expectWellFormedForXml(scene.paper + scene.grid + scene.aids, "canvas paper, grid and aids");
    for (const auto& f : scene.shapes) expectWellFormedForXml(f.markup, "canvas shape " + f.id);
    for (const auto& f : scene.connectors) expectWellFormedForXml(f.markup, "canvas connector " + f.id);
}

// Each grid line starts with its own M command, and the grid element has no other capital M.
std::size_t lineCount(const std::string& grid) {
    return static_cast<std::size_t>(std::count(grid.begin(), grid.end(), 'M'));
}

// The x of every vertical line of a grid path ("M x y V to M x y H to ...").
std::vector<double> verticalLinePlaces(const std::string& grid) {
    // Takes the path data between d=" and the next quote.
    const std::size_t start = grid.find("d=\"") + 3;
    std::istringstream in(grid.substr(start, grid.find('"', start) - start));
    std::vector<double> xs;
    std::string move, along;
    double x = 0, y = 0, to = 0;
    // Each line is read as five tokens: move, x, y, direction and end. Reading stops at the first
    // read that fails.
    while (in >> move >> x >> y >> along >> to) {
        if (along == "V") xs.push_back(x);
    }
    return xs;
}

TEST(CanvasScene, GridLinesOnlyInTheVisibleRectangle) {
    Page p = createPage();
    p.width = 40;
    p.height = 20;
    p.grid.size = 16;
    // Lines cut to the rectangle; none outside it, none off the paper.
    EXPECT_EQ(buildCanvasScene(p, {}, "", 1, {}, Rect{10, 5, 100, 100}).grid,
              "<path d=\"M 16 5 V 20 M 32 5 V 20 M 10 16 H 40\" fill=\"none\" stroke=\"rgba(22,57,122,0.08)\" "
              "stroke-width=\"1\" />");
    // A rectangle wholly off the 40 by 20 paper gets no lines.
    EXPECT_EQ(lineCount(buildCanvasScene(p, {}, "", 1, {}, Rect{100, 100, 50, 50}).grid), 0u);
}

// A crafted page must not hang the editor or fill its memory: at most kMaxGridLinesPerAxis + 1
// lines on each axis, whatever the page's size, the grid's spacing and the rectangle asked for.
TEST(CanvasScene, GridOfExtremePagesIsBounded) {
    // Two axes, each with at most kMaxGridLinesPerAxis + 1 lines.
    constexpr std::size_t bound = 2 * (kMaxGridLinesPerAxis + 1);
    const struct {
        const char* name;
        double width, height, size;
        std::optional<Rect> within;
        std::optional<std::size_t> lines;  // the exact count, where it is small enough to know
    } cases[] = {
        {"a million wide, seen at the origin", 1e6, 1e6, 1, Rect{-48, -32, 100, 100}, 53 + 69},
        {"1e20 wide, seen at the origin", 1e20, 1100, 16, Rect{-48, -32, 1600, 1200}, 98 + 69},
        {"1e20 wide, seen far out", 1e20, 1e20, 16, Rect{5e19, 5e19, 1600, 1200}, std::nullopt},
        {"1e20 wide, the whole page", 1e20, 1e20, 16, std::nullopt, std::nullopt},
        {"a tiny spacing counts as 1", 50, 50, 1e-300, Rect{0, 0, 10, 10}, 11 + 11},
        {"a huge spacing: only the edge", 1e6, 1e6, 1e300, std::nullopt, 1 + 1},
        {"the largest page, its whole", 1.7e308, 1.7e308, 1, std::nullopt, std::nullopt},
        {"the largest page, a window near its end", 1.7e308, 1.7e308, 16, Rect{1.6e308, 1.6e308, 1000, 1000},
         std::nullopt},
        {"a window larger than any number", 1e300, 1e300, 1, Rect{-1.7e308, -1.7e308, 1.7e308 * 2, 1.7e308 * 2},
         std::nullopt},
        {"a negative page: no lines", -5, -5, 16, std::nullopt, 0},
    };
    // Worked counts. The million-wide page with spacing 1, seen through 100 by 100 from (-48,
    // -32), draws x from 0 to 52 (53 lines) and y from 0 to 68 (69 lines). The 1e20 page with
    // spacing 16 draws x up to 1552 (98 lines) and y only to its height of 1100, the last line at
    // 1088 (69 lines).
    for (const auto& c : cases) {
        Page p = createPage();
        p.width = c.width;
        p.height = c.height;
        p.grid.size = c.size;
        const std::string grid = buildCanvasScene(p, {}, "", 1, {}, c.within).grid;
        // Where the exact count is unknown, only the bound and the absence of "null" are checked.
        if (c.lines) EXPECT_EQ(lineCount(grid), *c.lines) << c.name;
        EXPECT_LE(lineCount(grid), bound) << c.name;
        EXPECT_EQ(grid.find("null"), std::string::npos) << c.name;
    }
}

// Past the bound every k-th line is kept, always the same ones: panning does not make the grid
// jump, and every line drawn still lies on the grid.
TEST(CanvasScene, ThinnedGridKeepsItsLinesInPlace) {
    Page p = createPage();
    p.width = 1e6;
    p.height = 10;
    p.grid.size = 1;
    // A window 3 * kMaxGridLinesPerAxis wide at spacing 1 holds about three times the allowed
    // lines, so the grid must be thinned.
    const auto places = [&](double left) {
        return verticalLinePlaces(buildCanvasScene(p, {}, "", 1, {}, Rect{left, 0, 3 * kMaxGridLinesPerAxis, 10}).grid);
    };
    const std::vector<double> a = places(1000), b = places(1007);
    ASSERT_GT(a.size(), 100u);
    EXPECT_LE(a.size(), static_cast<std::size_t>(kMaxGridLinesPerAxis) + 1);
    // The step between kept lines is measured on the first window. Every line of both windows,
    // which are 7 apart, must be a whole multiple of that step, so the kept lines are fixed to the
    // page, not to the window's left edge.
    const double step = a[1] - a[0];
    EXPECT_GT(step, 1);
    for (const double x : a) EXPECT_EQ(std::fmod(x, step), 0) << x;
    for (const double x : b) EXPECT_EQ(std::fmod(x, step), 0) << x;
}

}  // namespace
}  // namespace tavrin
