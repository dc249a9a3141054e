#pragma once
// A page's SVG text drawn without a display, for the command line's PNG and PDF exports: librsvg
// reads and draws the SVG, cairo holds the pixels or the PDF page. The sizes match the editor's
// exports, so a script gets the same picture the user would.
//
// Failures are values with a sentence for the user; nothing is written anywhere by these
// functions, so the caller writes a file only once the bytes are whole.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "geometry/page_svg.hpp"
#include "model/result.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace tavrin::cli {

// Image surfaces stop at this many pixels a side.
constexpr double kMaxRasterSide = 32767;
// cairo draws in 24.8 fixed point: past this many points a side a PDF page still comes out, but
// with its drawing silently lost, so larger pages are refused instead.
constexpr double kMaxPdfSide = 8388607;

struct PixelSize {
    double width = 0, height = 0;
};

// The raster for a picture of width by height units at scale pixels per unit: every unit
// covered, a half pixel rounded up, and never less than one pixel a side.
PixelSize rasterSize(double width, double height, double scale);

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const noexcept;
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// svg drawn at scale pixels per unit onto a transparent ARGB image of rasterSize pixels, in
// horizontal bands drawn at once (by default one per core), each its part of the whole (a pixel
// on an edge crossing a seam may differ by one level).
Result<Surface> drawSvgImage(std::string_view svg, double scale, unsigned bands = 0);
// The PNG file of a drawn image.
Result<std::string> encodePng(cairo_surface_t* image);

// drawSvgImage then encodePng: the PNG export's bytes.
Result<std::string> svgToPng(std::string_view svg, double scale = 2);
// The PNG export of a page's SVG text, the picture of svgToPng of it. A picture past the ordinary
// page size is drawn and compressed one band of rows at a time on every core, each band from only
// the elements that can reach it, so the whole image is never held in memory and no thread reads
// the whole drawing (a pixel on an edge crossing a band's seam may differ by one level). bandRows
// > 0 sets the band height (and always bands).
Result<std::string> pageSvgToPng(const PageSvgText& svg, double scale = 2, int bandRows = 0);
// One PDF page of (PNG width / 2) by (PNG height / 2) points with svg drawn on it as vectors at
// one point per unit, so text stays selectable and the drawing sharp at any zoom.
Result<std::string> svgToPdf(std::string_view svg);

}  // namespace tavrin::cli
