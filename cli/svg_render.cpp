#include "cli/svg_render.hpp"

#include "cli/png_writer.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <thread>
#include <vector>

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

// Draws rows [top, top + rows) of the image: a surface of its own over those rows of the shared
// pixels, moved up by top, so each band is drawn exactly as that part of one whole drawing.
Result<bool> drawBand(const ParsedSvg& svg, cairo_surface_t* image, double scale, int top, int rows) {
    const int stride = cairo_image_surface_get_stride(image);
    const Surface band(cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(image) + static_cast<std::ptrdiff_t>(top) * stride, CAIRO_FORMAT_ARGB32,
        cairo_image_surface_get_width(image), rows, stride));
    if (cairo_surface_status(band.get()) != CAIRO_STATUS_SUCCESS)
        return Result<bool>::failure(withReason("Could not create a drawing surface.",
                                                cairo_status_to_string(cairo_surface_status(band.get()))));
    const Context cr(cairo_create(band.get()));
    cairo_translate(cr.get(), 0, -top);
    const Result<bool> drawn = render(svg, cr.get(), svg.width * scale, svg.height * scale);
    cairo_surface_flush(band.get());
    return drawn;
}

// A large picture is drawn in horizontal bands on every core. librsvg's handles are not shared
// between threads, so each further band reads the SVG into a handle of its own; reading is a
// small part of drawing a page of this size.
Result<bool> drawInBands(std::string_view text, const ParsedSvg& svg, cairo_surface_t* image, double scale,
                         unsigned bands) {
    const int height = cairo_image_surface_get_height(image);
    const int count = std::clamp(static_cast<int>(bands), 1, std::max(1, height / 512));
    std::vector<Result<bool>> results(static_cast<std::size_t>(count), Result<bool>::success(true));
    const auto top = [&](int i) { return static_cast<int>(static_cast<long long>(height) * i / count); };
    {
        std::vector<std::jthread> workers;
        for (int i = 1; i < count; ++i)
            workers.emplace_back([&, i] {
                Result<ParsedSvg> own = parseSvg(text);
                results[static_cast<std::size_t>(i)] =
                    own.ok() ? drawBand(own.value(), image, scale, top(i), top(i + 1) - top(i))
                             : Result<bool>::failure(own.message());
            });
        results[0] = drawBand(svg, image, scale, 0, top(1));
    }
    for (const Result<bool>& result : results)
        if (!result.ok()) return result;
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

Result<Surface> drawSvgImage(std::string_view svg, double scale, unsigned bands) {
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
    const Result<bool> drawn =
        drawInBands(svg, parsed.value(), image.get(), scale, bands > 0 ? bands : pngBandsForThisMachine());
    if (!drawn.ok()) return Result<Surface>::failure(drawn.message());
    cairo_surface_flush(image.get());
    return Result<Surface>::success(std::move(image));
}

Result<std::string> encodePng(cairo_surface_t* image) {
    cairo_surface_flush(image);
    if (cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32)
        return Result<std::string>::failure("Could not make a PNG (the picture is not in ARGB form).");
    const ArgbImage pixels{cairo_image_surface_get_data(image), cairo_image_surface_get_width(image),
                           cairo_image_surface_get_height(image), cairo_image_surface_get_stride(image)};
    return writePng(pixels, pngEffortFor(pixels.width, pixels.height), pngBandsForThisMachine());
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
