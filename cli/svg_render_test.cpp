// Drawing a page in bands on several threads gives the very pixels of drawing it whole: shapes,
// strokes and text that cross a band's edge are cut at no seam.

#include "cli/svg_render.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

}  // namespace
}  // namespace tavrin::cli
