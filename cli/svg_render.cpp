#include "cli/svg_render.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace tavrin::cli {
namespace {

struct HandleRelease {
    void operator()(RsvgHandle* handle) const noexcept { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleRelease>;

struct ContextRelease {
    void operator()(cairo_t* cr) const noexcept { cairo_destroy(cr); }
};
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// Takes ownership of a GError and turns it into the text after our own sentence.
std::string takeMessage(GError* error) {
    if (!error) return {};
    std::string text = error->message ? error->message : "";
    g_error_free(error);
    return text;
}

std::string withReason(std::string sentence, const std::string& reason) {
    if (!reason.empty()) sentence += " (" + reason + ")";
    return sentence;
}

// The SVG read by librsvg, with its width and height in user units.
struct ParsedSvg {
    Handle handle;
    double width = 0, height = 0;
};

Result<ParsedSvg> parseSvg(std::string_view svg) {
    GError* error = nullptr;
    // No base file: the page's SVG refers to nothing outside itself, and nothing else is loaded.
    RsvgHandle* raw = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!raw) return Result<ParsedSvg>::failure(withReason("Could not draw the diagram.", takeMessage(error)));
    ParsedSvg parsed{Handle(raw)};
    if (!rsvg_handle_get_intrinsic_size_in_pixels(raw, &parsed.width, &parsed.height) || !std::isfinite(parsed.width) ||
        !std::isfinite(parsed.height) || parsed.width < 0 || parsed.height < 0)
        return Result<ParsedSvg>::failure("Could not draw the diagram (the picture has no usable size).");
    return Result<ParsedSvg>::success(std::move(parsed));
}

// Draws the whole SVG into the box from the origin to (width, height) in the context's units.
Result<bool> render(const ParsedSvg& svg, cairo_t* cr, double width, double height) {
    const RsvgRectangle viewport{0, 0, width, height};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(svg.handle.get(), cr, &viewport, &error))
        return Result<bool>::failure(withReason("Could not draw the diagram.", takeMessage(error)));
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        return Result<bool>::failure(
            withReason("Could not draw the diagram.", cairo_status_to_string(cairo_status(cr))));
    return Result<bool>::success(true);
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string wholeText(double n) { return std::to_string(static_cast<long long>(n)); }

std::string sizeText(const PixelSize& size, std::string_view unit) {
    std::ostringstream s;
    s << std::setprecision(10) << size.width << " by " << size.height << " " << unit;
    return s.str();
}

}  // namespace

PixelSize rasterSize(double width, double height, double scale) {
    return {std::max(1.0, std::ceil(width * scale)), std::max(1.0, std::ceil(height * scale))};
}

void SurfaceRelease::operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }

Result<Surface> drawSvgImage(std::string_view svg, double scale) {
    Result<ParsedSvg> parsed = parseSvg(svg);
    if (!parsed.ok()) return Result<Surface>::failure(parsed.message());
    const PixelSize size = rasterSize(parsed.value().width, parsed.value().height, scale);
    // Checked before the sizes become ints: a larger page is refused here, not wrapped around.
    if (!(size.width <= kMaxRasterSide && size.height <= kMaxRasterSide))
        return Result<Surface>::failure("The page is too large for a PNG: " + sizeText(size, "pixels") +
                                        ", and an image can be at most " + wholeText(kMaxRasterSide) +
                                        " pixels a side.");
    // A new image surface is fully transparent, so a transparent page background stays so.
    Surface image(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.width), static_cast<int>(size.height)));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
        return Result<Surface>::failure(
            withReason("Could not create a drawing surface of " + sizeText(size, "pixels") + ".",
                       cairo_status_to_string(cairo_surface_status(image.get()))));
    const Context cr(cairo_create(image.get()));
    const Result<bool> drawn =
        render(parsed.value(), cr.get(), parsed.value().width * scale, parsed.value().height * scale);
    if (!drawn.ok()) return Result<Surface>::failure(drawn.message());
    cairo_surface_flush(image.get());
    return Result<Surface>::success(std::move(image));
}

Result<std::string> encodePng(cairo_surface_t* image) {
    std::string bytes;
    const cairo_status_t status = cairo_surface_write_to_png_stream(image, appendBytes, &bytes);
    if (status != CAIRO_STATUS_SUCCESS || bytes.empty())
        return Result<std::string>::failure(withReason("Could not make a PNG.", cairo_status_to_string(status)));
    return Result<std::string>::success(std::move(bytes));
}

Result<std::string> svgToPng(std::string_view svg, double scale) {
    const Result<Surface> image = drawSvgImage(svg, scale);
    if (!image.ok()) return Result<std::string>::failure(image.message());
    return encodePng(image.value().get());
}

Result<std::string> svgToPdf(std::string_view svg) {
    Result<ParsedSvg> parsed = parseSvg(svg);
    if (!parsed.ok()) return Result<std::string>::failure(parsed.message());
    const double width = parsed.value().width, height = parsed.value().height;
    // The page is the PNG export's size in points, so both exports of a page measure the same.
    const PixelSize png = rasterSize(width, height, 2);
    const PixelSize points{png.width / 2, png.height / 2};
    if (!(points.width <= kMaxPdfSide && points.height <= kMaxPdfSide))
        return Result<std::string>::failure("The page is too large for a PDF: " + sizeText(points, "points") +
                                            ", and a page can be at most " + wholeText(kMaxPdfSide) +
                                            " points a side.");
    std::string bytes;
    const Surface pdf(cairo_pdf_surface_create_for_stream(appendBytes, &bytes, points.width, points.height));
    if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS)
        return Result<std::string>::failure(
            withReason("Could not create a PDF page.", cairo_status_to_string(cairo_surface_status(pdf.get()))));
    {
        const Context cr(cairo_create(pdf.get()));
        const Result<bool> drawn = render(parsed.value(), cr.get(), width, height);
        if (!drawn.ok()) return Result<std::string>::failure(drawn.message());
    }
    // Finishing writes the rest of the file; only then is a failure (memory, a size cairo cannot
    // describe) known.
    cairo_surface_finish(pdf.get());
    if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS || bytes.empty())
        return Result<std::string>::failure(
            withReason("Could not make a PDF.", cairo_status_to_string(cairo_surface_status(pdf.get()))));
    return Result<std::string>::success(std::move(bytes));
}

}  // namespace tavrin::cli
