// Drawing a page in bands on several threads gives the pixels of drawing it whole: shapes,
// strokes and text that cross a band's edge are cut at no seam.

#include "cli/svg_render.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/constructors.hpp"
#include "model/model_test_support.hpp"

namespace tavrin::cli {
namespace {

// 300 by 768 units: at two pixels per unit, three bands meet at rows 512 and 1024, that is at
// y = 256 and y = 512, where every element below crosses.
constexpr const char* kAcrossTheSeams =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 768" width="300" height="768">
<rect x="10.3" y="200.7" width="140.2" height="111.1" rx="9" fill="#eef3fb" stroke="#16397a" stroke-width="1.75"/>
<ellipse cx="220.4" cy="512.2" rx="60.3" ry="33.3" fill="#ffe3c2" fill-opacity="0.6" stroke="#12233f"/>
<path d="M 12.5 500.25 L 160.75 523.5 L 40 540" fill="none" stroke="#16397a" stroke-width="2.5"/>
<text x="30.5" y="259.6" font-family="sans-serif" font-size="13" font-weight="600">Seam crossing</text>
<text x="120" y="515.3" font-family="sans-serif" font-size="21">Second seam</text>
</svg>)";

TEST(SvgRender, BandsDrawTheSamePixelsAsOneWholeDrawing) {
    const Result<Surface> whole = drawSvgImage(kAcrossTheSeams, 2, 1);
    const Result<Surface> banded = drawSvgImage(kAcrossTheSeams, 2, 3);
    ASSERT_TRUE(whole.ok()) << whole.message();
    ASSERT_TRUE(banded.ok()) << banded.message();
    cairo_surface_t* a = whole.value().get();
    cairo_surface_t* b = banded.value().get();
    ASSERT_EQ(cairo_image_surface_get_height(a), 1536);
    ASSERT_EQ(cairo_image_surface_get_height(b), 1536);
    const int stride = cairo_image_surface_get_stride(a);
    int differing = 0;
    for (int y = 0; y < 1536; ++y)
        if (std::memcmp(cairo_image_surface_get_data(a) + static_cast<std::ptrdiff_t>(y) * stride,
                        cairo_image_surface_get_data(b) + static_cast<std::ptrdiff_t>(y) * stride,
                        4 * static_cast<std::size_t>(cairo_image_surface_get_width(a))) != 0)
            ++differing;
    EXPECT_EQ(differing, 0);
}

// A page whose elements cross many seams of 16-row bands, with what reaches past its shape:
// text of a turned shape sticking out of it, marks stacked on a letter, letters from fallback
// fonts, a cloud's bulges, curved and elbow connectors with arrowheads and labels.
PagePtr pageAcrossManyBands() {
    using tavrin::testing::layerOf;
    using tavrin::testing::pageOf;
    const auto shape = [](std::string id, std::string_view kind, double x, double y, double w, double h,
                          std::string_view text, double rotation = 0) {
        Shape s = createShape(kind, x, y, w, h, text);
        s.id = std::move(id);
        s.rotation = rotation;
        return shareObject(std::move(s));
    };
    const auto connector = [](std::string from, std::string to, std::string_view kind, std::string label) {
        Connector c = createConnector(from, to, kind);
        c.id = from + to;
        c.label = std::move(label);
        c.startArrow = "arrow";
        return shareObject(std::move(c));
    };
    PagePtr page = pageOf({layerOf({
        shape("a", "rect", 20.3, 30.7, 200, 80, "Quarterly review of the budget for the coming year"),
        shape("b", "rect", 300, 150, 30, 20, "Unbreakably-long-words-stick-far-out-of-their-shape", 80),
        shape("c", "cloud", 60, 200, 180, 120, "Cloud"),
        shape("m", "text", 460, 80, 60, 8,
              "e\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u030a\u030b\u030c\u0301\u0302\u0303\u0304"),
        shape("d", "ellipse", 400, 250, 150, 70, "\u65e5\u672c\u8a9e\u306e\u30e9\u30d9\u30eb"),
        shape("e", "note", 250, 330, 120, 50, "Note"),
        connector("a", "d", "curve", "yes"),
        connector("c", "e", "elbow", "then"),
    })});
    Page wider = *page;
    wider.width = 600;
    wider.height = 420;
    return share(std::move(wider));
}

cairo_status_t readFromString(void* closure, unsigned char* data, unsigned int length) {
    auto* left = static_cast<std::string_view*>(closure);
    if (left->size() < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, left->data(), length);
    left->remove_prefix(length);
    return CAIRO_STATUS_SUCCESS;
}

// The largest difference of any channel of any pixel between two images of one size.
int largestDifference(cairo_surface_t* a, cairo_surface_t* b) {
    const int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
    int largest = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* ra =
            cairo_image_surface_get_data(a) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(a);
        const unsigned char* rb =
            cairo_image_surface_get_data(b) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(b);
        for (int i = 0; i < 4 * width; ++i) largest = std::max(largest, std::abs(ra[i] - rb[i]));
    }
    return largest;
}

// Each band drawn from only the elements that can reach it gives the picture of the whole page.
// Where an edge crosses a seam cairo starts it from a rounded point, so a pixel there may differ
// by one level, as it did when the bands were drawn from the whole page; an element left out of
// a band it reaches would differ by far more.
TEST(SvgRender, BandsOfOnlyTheirOwnElementsDrawTheWholePage) {
    const PageSvgText svg = pageToSvgWithSpans(*pageAcrossManyBands(), SvgOptions{.padding = 32});
    const Result<Surface> whole = drawSvgImage(svgBytes(svg.text), 2, 1);
    ASSERT_TRUE(whole.ok()) << whole.message();
    for (const int rows : {16, 1000}) {
        const Result<std::string> png = pageSvgToPng(svg, 2, rows);
        ASSERT_TRUE(png.ok()) << png.message();
        std::string_view left = png.value();
        const Surface read(cairo_image_surface_create_from_png_stream(readFromString, &left));
        ASSERT_EQ(cairo_surface_status(read.get()), CAIRO_STATUS_SUCCESS) << rows;
        ASSERT_EQ(cairo_image_surface_get_width(read.get()), cairo_image_surface_get_width(whole.value().get()));
        ASSERT_EQ(cairo_image_surface_get_height(read.get()), cairo_image_surface_get_height(whole.value().get()));
        EXPECT_LE(largestDifference(read.get(), whole.value().get()), 1) << rows << " rows a band";
    }
}

}  // namespace
}  // namespace tavrin::cli
