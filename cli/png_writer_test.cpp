// The PNG writer against an independent reader: Python's zlib inflates each file and the script
// undoes every PNG filter, and the pixels must equal those of cairo's own PNG writer for the same
// surface: straight colours rounded alike, every band joined into one valid stream, runs of every
// length (deflate's matches stop at 258 bytes) and partly transparent pixels.

#include "cli/png_writer.hpp"

#include "cli/cli_test_support.hpp"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tavrin::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kComparePixels = R"(
import struct, sys, zlib

def pixels(path):
    d = open(path, 'rb').read()
    assert d[:8] == b'\x89PNG\r\n\x1a\n', 'signature'
    i, idat = 8, b''
    while i < len(d):
        n, = struct.unpack('>I', d[i:i + 4])
        kind, body = d[i + 4:i + 8], d[i + 8:i + 8 + n]
        assert zlib.crc32(kind + body) == struct.unpack('>I', d[i + 8 + n:i + 12 + n])[0], 'crc'
        if kind == b'IHDR':
            w, h, depth, colour = struct.unpack('>IIBB', body[:10])
        if kind == b'IDAT':
            idat += body
        i += 12 + n
    assert depth == 8, 'depth'
    bpp = {6: 4, 2: 3}[colour]
    raw = zlib.decompress(idat)  # checks the Adler-32 too
    stride = w * bpp
    assert len(raw) == h * (stride + 1), 'length'
    out, prev = [], bytearray(stride)
    for y in range(h):
        f, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for k in range(stride):
            a = row[k - bpp] if k >= bpp else 0
            b = prev[k]
            c = prev[k - bpp] if k >= bpp else 0
            if f == 1: row[k] = (row[k] + a) & 255
            elif f == 2: row[k] = (row[k] + b) & 255
            elif f == 3: row[k] = (row[k] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[k] = (row[k] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            else: assert f == 0, 'filter'
        prev = row
        out.append(bytes(row) if bpp == 4 else b''.join(bytes(row[x:x + 3]) + b'\xff' for x in range(0, stride, 3)))
    return w, h, b''.join(out)

reference = pixels(sys.argv[1])
for path in sys.argv[2:]:
    ours = pixels(path)
    print(path.split('/')[-1], 'same' if ours == reference else 'differs' if ours[:2] == reference[:2] else 'size %dx%d' % ours[:2])
)";

fs::path testFolder() { return test_support::freshTestFolder("png"); }

struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const noexcept { cairo_surface_destroy(s); }
};

// Rows of runs of one premultiplied colour, of seeded random lengths that cross the row's end and
// deflate's 258-byte match limit, fully opaque, fully clear or partly transparent; now and then a
// row repeats the one above it.
std::unique_ptr<cairo_surface_t, SurfaceRelease> seededImage(int width, int height, unsigned seed) {
    std::unique_ptr<cairo_surface_t, SurfaceRelease> s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    std::mt19937 random(seed);
    const auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    std::uint32_t colour = 0;
    int left = 0;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        if (y > 0 && below(6) == 0) {
            std::memcpy(row, data + static_cast<std::ptrdiff_t>(y - 1) * stride, 4 * static_cast<std::size_t>(width));
            continue;
        }
        for (int x = 0; x < width; ++x, --left) {
            if (left <= 0) {
                const unsigned kind = below(4);
                const unsigned alpha = kind == 0 ? 0 : kind == 1 ? below(254) + 1 : 255;
                const auto channel = [&] { return alpha == 0 ? 0u : below(alpha + 1); };
                colour = alpha << 24 | channel() << 16 | channel() << 8 | channel();
                left = below(3) == 0 ? 1 + static_cast<int>(below(4)) : 1 + static_cast<int>(below(400));
            }
            row[x] = colour;
        }
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

TEST(PngWriter, PixelsMatchCairosOwnWriterForEveryEffortAndBandCount) {
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {"single-pixel", 1, 1},
        {"one-column", 1, 300},
        {"banded", 173, 260},
        {"wide", 700, 70},
    };
    const fs::path dir = testFolder();
    test_support::writeFile(dir / "compare.py", kComparePixels);
    for (const Case& c : cases) {
        const auto image = seededImage(c.width, c.height, 7u + static_cast<unsigned>(c.width));
        const fs::path reference = dir / (std::string(c.name) + "-cairo.png");
        ASSERT_EQ(cairo_surface_write_to_png(image.get(), reference.c_str()), CAIRO_STATUS_SUCCESS);
        const ArgbImage pixels{cairo_image_surface_get_data(image.get()), c.width, c.height,
                               cairo_image_surface_get_stride(image.get())};
        std::string files, expected;
        for (const PngEffort effort : {PngEffort::Compact, PngEffort::Fast})
            for (const unsigned bands : {1u, 3u}) {
                const std::string name = std::string(c.name) + (effort == PngEffort::Fast ? "-fast-" : "-compact-") +
                                         std::to_string(bands) + ".png";
                const Result<std::string> png = writePng(pixels, effort, bands);
                ASSERT_TRUE(png.ok()) << png.message();
                test_support::writeFile(dir / name, png.value());
                files += " " + (dir / name).string();
                expected += name + " same\n";
            }
        EXPECT_EQ(
            test_support::shell("python3 " + (dir / "compare.py").string() + " " + reference.string() + files + " 2>&1")
                .out,
            expected)
            << c.name;
    }
}

// A large page's stream runs over many IDAT chunks, cut wherever the 16 MiB fall, also inside a
// band's data. The reader checks every chunk's CRC and the stream's checksum, and compares sampled
// rows (each row stands alone under the Sub filter) with the expected RGBA bytes.
constexpr const char* kCheckLongStream = R"(
import struct, sys, zlib
d, expected = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
i, idat, chunks = 8, b'', 0
while i < len(d):
    n, = struct.unpack('>I', d[i:i + 4])
    kind, body = d[i + 4:i + 8], d[i + 8:i + 8 + n]
    assert zlib.crc32(kind + body) == struct.unpack('>I', d[i + 8 + n:i + 12 + n])[0], 'crc'
    if kind == b'IHDR': w, h = struct.unpack('>II', body[:8])
    if kind == b'IDAT': idat, chunks = idat + body, chunks + 1
    i += 12 + n
raw, stride = zlib.decompress(idat), 4 * w
assert len(raw) == h * (stride + 1), 'length'
for y in list(range(0, h, 37)) + [h - 1]:
    f, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    assert f in (0, 1), 'filter'
    if f == 1:
        for k in range(4, stride): row[k] = (row[k] + row[k - 4]) & 255
    assert row == expected[y * stride:(y + 1) * stride], 'row %d' % y
print('chunks', chunks)
)";

TEST(PngWriter, AStreamLongerThanOneIdatChunkIsCutIntoValidChunks) {
    // Opaque noise leaves no runs: about 4.3 bytes of stream a pixel, so 2100 by 2100 pixels make
    // over 18 MB, two chunks, each band's data crossing a cut.
    constexpr int kSide = 2100;
    std::vector<std::uint32_t> words(static_cast<std::size_t>(kSide) * kSide);
    std::string rgba(4 * words.size(), '\0');
    std::mt19937 random(11);
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = 0xff000000u | (random() & 0xffffffu);
        const char pixel[] = {static_cast<char>(words[i] >> 16), static_cast<char>(words[i] >> 8),
                              static_cast<char>(words[i]), '\xff'};
        rgba.replace(4 * i, 4, pixel, 4);
    }
    const ArgbImage image{reinterpret_cast<const std::uint8_t*>(words.data()), kSide, kSide, 4 * kSide};
    const Result<std::string> png = writePng(image, PngEffort::Fast, 3);
    ASSERT_TRUE(png.ok()) << png.message();
    const fs::path dir = testFolder();
    test_support::writeFile(dir / "check.py", kCheckLongStream);
    test_support::writeFile(dir / "noise.png", png.value());
    test_support::writeFile(dir / "noise.rgba", rgba);
    EXPECT_EQ(test_support::shell("python3 " + (dir / "check.py").string() + " " + (dir / "noise.png").string() + " " +
                                  (dir / "noise.rgba").string() + " 2>&1")
                  .out,
              "chunks 2\n");
}

TEST(PngWriter, RefusesAnEmptyPicture) {
    const Result<std::string> png = writePng(ArgbImage{}, PngEffort::Fast, 2);
    ASSERT_FALSE(png.ok());
    EXPECT_EQ(png.message(), "Could not make a PNG (the picture is empty).");
}

}  // namespace
}  // namespace tavrin::cli
