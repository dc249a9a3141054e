#pragma once
// The PNG file of a drawn page, written for speed: an exported page is mostly even background, and
// a 2,000-shape page is over a hundred million pixels, so a general-purpose encoder's time
// dominated the export. Rows are filtered with Sub, which turns runs of one colour into zero
// bytes, and compressed in bands on every core. Each band is a separate deflate run ending on a
// byte boundary, so the bands join into one zlib stream that any PNG reader takes; the checksums
// are combined, not recomputed.

#include <cstdint>
#include <string>
#include <vector>

#include "model/result.hpp"

namespace tavrin::cli {

// The image as cairo holds an ARGB32 surface: rows of stride bytes, each pixel one native-endian
// 32-bit word with the colour premultiplied by alpha.
struct ArgbImage {
    const std::uint8_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
};

// Compact: zlib's full matching, about half the file of Fast, at many times the time per pixel.
// Fast: runs of one colour and literals with deflate's fixed codes, quick on pages of a hundred
// million pixels and more.
enum class PngEffort { Compact, Fast };

// Compact for pictures up to the size of ordinary pages, Fast beyond.
PngEffort pngEffortFor(int width, int height);

// One band per core the machine offers.
unsigned pngBandsForThisMachine();

// An 8-bit RGBA PNG of the image, colours unpremultiplied the way cairo's own writer rounds them,
// so the pixels read back the same. bands is how many parts are compressed at once (at least 1).
Result<std::string> writePng(const ArgbImage& image, PngEffort effort, unsigned bands);

// Rows of an image compressed on their own with the Fast effort, so a picture too large to hold
// whole can be drawn and compressed a band at a time. last marks the image's final rows.
struct PngBand {
    std::string deflated;
    std::uint32_t adler = 1;
    std::size_t rawBytes = 0;
};
PngBand compressFastBand(const ArgbImage& rows, bool last);
// The PNG file of a width by height image from its bands, in order from the top.
std::string pngOfBands(int width, int height, const std::vector<PngBand>& bands);

}  // namespace tavrin::cli
