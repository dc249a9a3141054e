#include "cli/svg_render.hpp"

#include "cli/png_writer.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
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

// Draws rows [top, top + rows) of the image into `pixels` (those rows only, stride bytes apart):
// a surface of its own over them, moved up by top, so each band is drawn as that part of one
// whole drawing. (cairo starts an edge that crosses the band's top from a rounded point, so a
// pixel there can differ by a level.)
Result<bool> drawBand(const ParsedSvg& svg, unsigned char* pixels, int width, int stride, double scale, int top,
                      int rows) {
    const Surface band(cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, rows, stride));
    if (cairo_surface_status(band.get()) != CAIRO_STATUS_SUCCESS)
        return Result<bool>::failure(withReason("Could not create a drawing surface.",
                                                cairo_status_to_string(cairo_surface_status(band.get()))));
    const Context cr(cairo_create(band.get()));
    cairo_translate(cr.get(), 0, -top);
    const Result<bool> drawn = render(svg, cr.get(), svg.width * scale, svg.height * scale);
    cairo_surface_flush(band.get());
    return drawn;
}

// The rows of an image surface from `top` on, for drawBand.
unsigned char* rowsOf(cairo_surface_t* image, int top) {
    return cairo_image_surface_get_data(image) +
           static_cast<std::ptrdiff_t>(top) * cairo_image_surface_get_stride(image);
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
    const auto draw = [&](const ParsedSvg& own, int i) {
        return drawBand(own, rowsOf(image, top(i)), cairo_image_surface_get_width(image),
                        cairo_image_surface_get_stride(image), scale, top(i), top(i + 1) - top(i));
    };
    {
        std::vector<std::jthread> workers;
        for (int i = 1; i < count; ++i)
            workers.emplace_back([&, i] {
                Result<ParsedSvg> own = parseSvg(text);
                results[static_cast<std::size_t>(i)] =
                    own.ok() ? draw(own.value(), i) : Result<bool>::failure(own.message());
            });
        results[0] = draw(svg, 0);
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

// The raster size, checked before the sizes become ints: a larger page is refused here, not
// wrapped around.
Result<PixelSize> checkedRasterSize(double width, double height, double scale) {
    const PixelSize size = rasterSize(width, height, scale);
    if (!(size.width <= kMaxRasterSide && size.height <= kMaxRasterSide))
        return Result<PixelSize>::failure("The page is too large for a PNG: " + sizeText(size, "pixels") +
                                          ", and an image can be at most " + wholeText(kMaxRasterSide) +
                                          " pixels a side.");
    return Result<PixelSize>::success(size);
}

// A band of this many bytes of pixels is drawn and compressed at a time.
constexpr int kBandBytes = 64 << 20;

std::string noSurface(const PixelSize& size, cairo_status_t status) {
    return withReason("Could not create a drawing surface of " + sizeText(size, "pixels") + ".",
                      cairo_status_to_string(status));
}

// The SVG text of one band of the page: what every band holds (the svg tag, the background, the
// end tag) and, in drawing order, the elements that can reach rows [top, bottom) of the image.
std::string bandSvg(const PageSvgText& svg, double originY, double scale, int top, int bottom) {
    std::string text(svg.text, 0, svg.headEnd);
    for (const SvgElementSpan& e : svg.elements) {
        // A pixel row is touched by ink between its own top and bottom edges; one row more on each
        // side keeps antialiasing and rounding on the safe side.
        if ((e.bottom - originY) * scale < top - 1 || (e.top - originY) * scale > bottom + 1) continue;
        text += '\n';
        text.append(svg.text, e.begin, e.end - e.begin);
    }
    text.append(svg.text, svg.tailBegin, std::string::npos);
    return svgBytes(text);
}

// One band of the image drawn from its own SVG text into `pixels` (rows of the image's stride,
// cleared to transparent first), and compressed.
Result<PngBand> drawAndCompressBand(std::string_view text, unsigned char* pixels, int width, int stride, double scale,
                                    int top, int rows, bool last) {
    const Result<ParsedSvg> parsed = parseSvg(text);
    if (!parsed.ok()) return Result<PngBand>::failure(parsed.message());
    std::memset(pixels, 0, static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows));
    const Result<bool> drawn = drawBand(parsed.value(), pixels, width, stride, scale, top, rows);
    if (!drawn.ok()) return Result<PngBand>::failure(drawn.message());
    return Result<PngBand>::success(compressFastBand(ArgbImage{pixels, width, rows, stride}, last));
}

// Rows per band of a large page: a band's pixels (64 MB at most, reused band after band) are a
// small part of the whole image, and bands are tall enough that an element is drawn in only one
// or two of them.
int defaultBandRows(int width) { return std::clamp(kBandBytes / std::max(1, 4 * width), 32, 1024); }

}  // namespace

PixelSize rasterSize(double width, double height, double scale) {
    return {std::max(1.0, std::ceil(width * scale)), std::max(1.0, std::ceil(height * scale))};
}

void SurfaceRelease::operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }

Result<Surface> drawSvgImage(std::string_view svg, double scale, unsigned bands) {
    Result<ParsedSvg> parsed = parseSvg(svg);
    if (!parsed.ok()) return Result<Surface>::failure(parsed.message());
    const Result<PixelSize> size = checkedRasterSize(parsed.value().width, parsed.value().height, scale);
    if (!size.ok()) return Result<Surface>::failure(size.message());
    // A new image surface is fully transparent, so a transparent page background stays so.
    Surface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.value().width),
                                             static_cast<int>(size.value().height)));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
        return Result<Surface>::failure(noSurface(size.value(), cairo_surface_status(image.get())));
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

Result<std::string> pageSvgToPng(const PageSvgText& svg, double scale, int bandRows) {
    const Rect box = svg.viewBox;
    const Result<PixelSize> size = checkedRasterSize(box.w, box.h, scale);
    if (!size.ok()) return Result<std::string>::failure(size.message());
    const int width = static_cast<int>(size.value().width), height = static_cast<int>(size.value().height);
    if (bandRows <= 0) {
        if (pngEffortFor(width, height) == PngEffort::Compact) return svgToPng(svgBytes(svg.text), scale);
        bandRows = defaultBandRows(width);
    }
    const int count = (height + bandRows - 1) / bandRows;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    // A band left undrawn after another failed keeps this empty message, and is passed over.
    std::vector<Result<PngBand>> bands(static_cast<std::size_t>(count), Result<PngBand>::failure(""));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    // Each thread takes the next band in turn into pixels of its own.
    const auto work = [&] {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(bandRows));
        for (int i = next++; i < count && !failed; i = next++) {
            const int top = i * bandRows, rows = std::min(bandRows, height - top);
            Result<PngBand>& band = bands[static_cast<std::size_t>(i)];
            band = drawAndCompressBand(bandSvg(svg, box.y, scale, top, top + rows), pixels.data(), width, stride, scale,
                                       top, rows, i + 1 == count);
            if (!band.ok()) failed = true;
        }
    };
    {
        std::vector<std::jthread> workers;
        const unsigned threads = std::min<unsigned>(pngBandsForThisMachine(), static_cast<unsigned>(count));
        for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
        work();
    }
    std::vector<PngBand> done;
    done.reserve(bands.size());
    for (Result<PngBand>& band : bands) {
        if (band.ok()) done.push_back(std::move(band).value());
        else if (!band.message().empty()) return Result<std::string>::failure(band.message());
    }
    if (failed || done.size() != bands.size()) return Result<std::string>::failure("Could not draw the diagram.");
    return Result<std::string>::success(pngOfBands(width, height, done));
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
