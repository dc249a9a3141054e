#include "cli/png_writer.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

namespace tavrin::cli {
namespace {

constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char kFilterSub = 1;
constexpr std::size_t kRgba = 4;
// IDAT chunks are cut at this size; any size below 2^31 is valid, and readers stream them.
constexpr std::size_t kChunkBytes = std::size_t{1} << 24;
// Up to this many pixels (an ordinary page at two pixels per unit is about 7 million) the file is
// compressed hard, in well under a second; beyond it, the run encoder keeps large pages quick.
constexpr double kCompactPixels = 16e6;

void putBigEndian(std::string& out, std::uint32_t value) {
    const char bytes[] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                          static_cast<char>(value)};
    out.append(bytes, 4);
}

void putChunk(std::string& out, const char type[4], const char* data, std::size_t size) {
    putBigEndian(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    out.append(data, size);
    const auto* crcFrom = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    // crc32_z takes the whole length at once; the chunk is below 2^31 bytes anyway.
    putBigEndian(out, static_cast<std::uint32_t>(crc32_z(0, crcFrom, size + 4)));
}

// The zlib stream, given in pieces that join into streamBytes bytes, as IDAT chunks of
// kChunkBytes (the last one shorter), copied into the file with no whole copy of the stream.
void putIdatChunks(std::string& out, const std::vector<std::string_view>& pieces, std::size_t streamBytes) {
    std::size_t piece = 0, within = 0;
    for (std::size_t at = 0; at < streamBytes;) {
        const std::size_t length = std::min(kChunkBytes, streamBytes - at);
        putBigEndian(out, static_cast<std::uint32_t>(length));
        const std::size_t typeAt = out.size();
        out.append("IDAT", 4);
        for (std::size_t left = length; left > 0;) {
            const std::size_t n = std::min(left, pieces[piece].size() - within);
            out.append(pieces[piece].data() + within, n);
            within += n;
            left -= n;
            if (within == pieces[piece].size()) {
                ++piece;
                within = 0;
            }
        }
        putBigEndian(out, static_cast<std::uint32_t>(
                              crc32_z(0, reinterpret_cast<const Bytef*>(out.data() + typeAt), length + 4)));
        at += length;
    }
}

// Deflate's fixed Huffman codes, bit-reversed for the stream's least-significant-bit-first
// order. The encoder needs no code tables of its own: a page's pixels are runs of one colour
// between short stretches of edges and text, so literals and distance-1 runs say almost all.
struct Code {
    std::uint32_t bits = 0;
    unsigned count = 0;
};

constexpr std::uint32_t reversed(std::uint32_t code, unsigned count) {
    std::uint32_t out = 0;
    for (unsigned i = 0; i < count; ++i) out |= ((code >> i) & 1u) << (count - 1 - i);
    return out;
}

constexpr Code fixedCode(unsigned symbol) {
    if (symbol < 144) return {reversed(0x30 + symbol, 8), 8};
    if (symbol < 256) return {reversed(0x190 + symbol - 144, 9), 9};
    if (symbol < 280) return {reversed(symbol - 256, 7), 7};
    return {reversed(0xc0 + symbol - 280, 8), 8};
}

struct CodeTables {
    Code literal[256];
    // A match of this length at distance 1: length code, its extra bits, distance code 0.
    Code run[259];
    Code endOfBlock;
};

constexpr CodeTables makeTables() {
    CodeTables t{};
    for (unsigned b = 0; b < 256; ++b) t.literal[b] = fixedCode(b);
    constexpr unsigned base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr unsigned extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    for (unsigned length = 3; length <= 258; ++length) {
        unsigned i = 28;
        while (base[i] > length) --i;
        const Code code = fixedCode(257 + i);
        const std::uint32_t withExtra = code.bits | ((length - base[i]) << code.count);
        // Distance 1 is distance code 0: five zero bits, nothing to add.
        t.run[length] = {withExtra, code.count + extra[i] + 5};
    }
    t.endOfBlock = fixedCode(256);
    return t;
}

constexpr CodeTables kCodes = makeTables();

// Bits into the band's bytes, least significant first. The bytes are written into room made
// ahead in the string, not appended one word at a time: a large page's band is tens of megabytes
// of them.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out), at_(out.size()) {}
    // count is at most 32.
    void put(std::uint32_t bits, unsigned count) {
        buffer_ |= std::uint64_t{bits} << filled_;
        filled_ += count;
        if (filled_ >= 32) {
            if (at_ + 4 > out_.size()) out_.resize(out_.size() + kGrowth);
            for (int i = 0; i < 4; ++i) out_[at_++] = static_cast<char>(buffer_ >> 8 * i);
            buffer_ >>= 32;
            filled_ -= 32;
        }
    }
    // Pads with zero bits to the next byte, writes what is held and trims the string to what was
    // written, so the caller can append to it.
    void align() {
        out_.resize(at_);
        while (filled_ > 0) {
            out_.push_back(static_cast<char>(buffer_));
            buffer_ >>= 8;
            filled_ = filled_ > 8 ? filled_ - 8 : 0;
        }
        at_ = out_.size();
    }

private:
    // Room is made this much at a time; the string's own growth keeps that amortised.
    static constexpr std::size_t kGrowth = std::size_t{1} << 16;
    std::string& out_;
    std::size_t at_;
    std::uint64_t buffer_ = 0;
    unsigned filled_ = 0;
};

constexpr std::uint64_t kAdlerBase = 65521;

// The filtered bytes of a band as deflate symbols, with their Adler-32 kept alongside. A run of
// zero bytes needs no byte-by-byte sum: it leaves the first sum as it is and adds n times it to the
// second.
class BandEncoder {
public:
    explicit BandEncoder(std::string& out) : bits_(out) {}

    void literal(unsigned char byte) {
        bits_.put(kCodes.literal[byte].bits, kCodes.literal[byte].count);
        s1_ += byte;
        s2_ += s1_;
        lastWasZero_ = byte == 0;
    }

    // The four bytes of a pixel, lowest first, two codes to a put (at most 18 bits).
    void literals(std::uint32_t bytes) {
        const unsigned char b[] = {static_cast<unsigned char>(bytes), static_cast<unsigned char>(bytes >> 8),
                                   static_cast<unsigned char>(bytes >> 16), static_cast<unsigned char>(bytes >> 24)};
        for (int i = 0; i < 4; i += 2) {
            const Code& low = kCodes.literal[b[i]];
            const Code& high = kCodes.literal[b[i + 1]];
            bits_.put(low.bits | high.bits << low.count, low.count + high.count);
        }
        s2_ += 4 * s1_ + 4u * b[0] + 3u * b[1] + 2u * b[2] + b[3];
        s1_ += 0u + b[0] + b[1] + b[2] + b[3];
        lastWasZero_ = b[3] == 0;
    }

    void zeros(std::uint64_t n) {
        // A distance-1 match repeats the byte before it, so the run starts with a literal zero.
        if (!lastWasZero_) {
            literal(0);
            --n;
        }
        s2_ += (n % kAdlerBase) * s1_;
        for (; n >= 3; n -= std::min<std::uint64_t>(n, 258)) {
            const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(n, 258));
            bits_.put(kCodes.run[length].bits, kCodes.run[length].count);
        }
        // One or two bytes are too short for a match; their sums were counted above.
        while (n-- > 0) bits_.put(kCodes.literal[0].bits, kCodes.literal[0].count);
    }

    void endRow() {
        s1_ %= kAdlerBase;
        s2_ %= kAdlerBase;
    }

    std::uint32_t adler() const { return static_cast<std::uint32_t>((s2_ % kAdlerBase) << 16 | (s1_ % kAdlerBase)); }
    BitWriter& bits() { return bits_; }

private:
    BitWriter bits_;
    std::uint64_t s1_ = 1, s2_ = 0;
    bool lastWasZero_ = false;
};

// A pixel as straight RGBA, rounded the way cairo's own writer rounds.
std::uint32_t straightRgba(std::uint32_t word) {
    const unsigned alpha = word >> 24;
    if (alpha == 0) return 0;
    unsigned r = (word >> 16) & 0xff, g = (word >> 8) & 0xff, b = word & 0xff;
    if (alpha != 255) {
        r = (r * 255 + alpha / 2) / alpha;
        g = (g * 255 + alpha / 2) / alpha;
        b = (b * 255 + alpha / 2) / alpha;
    }
    return r | g << 8 | b << 16 | alpha << 24;  // bytes in file order from the lowest
}

// Each byte of a less the same byte of b, modulo 256, with no borrow between bytes.
std::uint32_t subtractBytes(std::uint32_t a, std::uint32_t b) {
    return ((a | 0x80808080u) - (b & 0x7f7f7f7fu)) ^ ((a ^ ~b) & 0x80808080u);
}

// The pixel at x of a row of cairo's words, read without assuming the row is aligned for them.
std::uint32_t pixelAt(const unsigned char* row, int x) {
    std::uint32_t word;
    std::memcpy(&word, row + kRgba * static_cast<std::size_t>(x), sizeof word);
    return word;
}

// Whether the kBlock pixels from p on are all the colour held twice in `twice`.
constexpr int kBlock = 16;
bool blockIsRun(const unsigned char* p, std::uint64_t twice) {
    std::uint64_t differs = 0;
    for (int i = 0; i < kBlock / 2; ++i) {
        std::uint64_t pair;
        std::memcpy(&pair, p + sizeof pair * static_cast<std::size_t>(i), sizeof pair);
        differs |= pair ^ twice;
    }
    return differs == 0;
}

// Where the run that starts at x (each pixel equal to its left neighbour) ends. An exported page
// is mostly such runs, so they are compared a block of pixels at a time before pixel by pixel.
int runEnd(const unsigned char* row, int x, int width) {
    const std::uint64_t colour = pixelAt(row, x - 1);
    const std::uint64_t twice = colour | colour << 32;
    while (x + kBlock <= width && blockIsRun(row + kRgba * static_cast<std::size_t>(x), twice)) x += kBlock;
    while (x < width && pixelAt(row, x) == colour) ++x;
    return x;
}

// One row with the Sub filter: each byte less the byte one pixel to its left. Pixels equal to
// their left neighbour become zero bytes, so the scan finds those runs in cairo's own words and
// converts only the pixels that differ.
void encodeRow(const unsigned char* row, int width, BandEncoder& band) {
    band.literal(kFilterSub);
    std::uint32_t left = 0;
    int x = 0;
    while (x < width) {
        if (x > 0 && pixelAt(row, x) == pixelAt(row, x - 1)) {
            const int from = x;
            x = runEnd(row, x, width);
            band.zeros(kRgba * static_cast<std::uint64_t>(x - from));
            continue;
        }
        const std::uint32_t rgba = straightRgba(pixelAt(row, x));
        band.literals(subtractBytes(rgba, left));
        left = rgba;
        ++x;
    }
    band.endRow();
}

// Rows [first, last) of the image, to be compressed into `out`.
struct Band {
    int first = 0, last = 0;
    bool final = false;
    PngBand out;
};

void compressBand(const ArgbImage& image, Band& band) {
    const ArgbImage rows{image.pixels + static_cast<std::size_t>(band.first) * static_cast<std::size_t>(image.stride),
                         image.width, band.last - band.first, image.stride};
    band.out = compressFastBand(rows, band.final);
}

// The same filtered bytes through zlib's full matching, which also finds the repeats in text and
// edges that runs miss: a file about half the size, at many times the time per pixel.
void compressBandWithZlib(const ArgbImage& image, Band& band) {
    PngBand& result = band.out;
    z_stream z{};
    // Raw deflate: the zlib header and checksum are written once around all the bands.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const std::size_t rowBytes = 1 + kRgba * static_cast<std::size_t>(image.width);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(image.width));
    std::vector<unsigned char> filtered(rowBytes);
    std::vector<unsigned char> out(std::size_t{1} << 16);
    const auto pump = [&](int flush) {
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            result.deflated.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    uLong adler = 1;
    for (int y = band.first; y < band.last; ++y) {
        std::memcpy(row.data(), image.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.stride),
                    kRgba * row.size());
        filtered[0] = kFilterSub;
        std::uint32_t left = 0;
        for (std::size_t x = 0; x < row.size(); ++x) {
            const std::uint32_t rgba = straightRgba(row[x]);
            for (unsigned i = 0; i < 4; ++i)
                filtered[1 + kRgba * x + i] = static_cast<unsigned char>((rgba >> 8 * i) - (left >> 8 * i));
            left = rgba;
        }
        adler = adler32_z(adler, filtered.data(), rowBytes);
        z.next_in = filtered.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        pump(Z_NO_FLUSH);
    }
    // A sync flush ends the band on a byte boundary without marking its last block final.
    pump(band.final ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&z);
    result.adler = static_cast<std::uint32_t>(adler);
    result.rawBytes = static_cast<std::size_t>(band.last - band.first) * rowBytes;
}

}  // namespace

unsigned pngBandsForThisMachine() { return std::max(1u, std::thread::hardware_concurrency()); }

PngEffort pngEffortFor(int width, int height) {
    return static_cast<double>(width) * height <= kCompactPixels ? PngEffort::Compact : PngEffort::Fast;
}

Result<std::string> writePng(const ArgbImage& image, PngEffort effort, unsigned bands) {
    if (image.width <= 0 || image.height <= 0 || !image.pixels)
        return Result<std::string>::failure("Could not make a PNG (the picture is empty).");
    // No band thinner than a few rows: a thread costs more than it saves on a small picture.
    const int count = std::clamp(static_cast<int>(bands), 1, std::max(1, image.height / 64));
    std::vector<Band> parts(static_cast<std::size_t>(count));
    const auto compress = effort == PngEffort::Compact ? compressBandWithZlib : compressBand;
    for (int i = 0; i < count; ++i) {
        Band& band = parts[static_cast<std::size_t>(i)];
        band.first = static_cast<int>(static_cast<long long>(image.height) * i / count);
        band.last = static_cast<int>(static_cast<long long>(image.height) * (i + 1) / count);
        band.final = i + 1 == count;
    }
    {
        std::vector<std::jthread> workers;
        for (std::size_t i = 1; i < parts.size(); ++i)
            workers.emplace_back([&image, &band = parts[i], compress] { compress(image, band); });
        compress(image, parts[0]);
    }
    std::vector<PngBand> done;
    done.reserve(parts.size());
    for (Band& band : parts) done.push_back(std::move(band.out));
    return Result<std::string>::success(pngOfBands(image.width, image.height, done));
}

PngBand compressFastBand(const ArgbImage& rows, bool last) {
    PngBand band;
    // Address space for an eighth of the raw bytes, which an exported page's runs stay well
    // within, so the band seldom moves while it grows; pages never written are never touched.
    band.deflated.reserve(static_cast<std::size_t>(rows.height) * static_cast<std::size_t>(rows.width) * kRgba / 8);
    BandEncoder encoder(band.deflated);
    BitWriter& bits = encoder.bits();
    bits.put(last ? 0b011 : 0b010, 3);  // BFINAL, then block type 1 (fixed codes)
    for (int y = 0; y < rows.height; ++y)
        encodeRow(rows.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(rows.stride), rows.width,
                  encoder);
    bits.put(kCodes.endOfBlock.bits, kCodes.endOfBlock.count);
    if (!last) {
        bits.put(0b000, 3);  // not final, stored
        bits.align();
        band.deflated.append("\x00\x00\xff\xff", 4);  // length 0 and its complement
    } else {
        bits.align();
    }
    band.adler = encoder.adler();
    band.rawBytes = static_cast<std::size_t>(rows.height) * (1 + kRgba * static_cast<std::size_t>(rows.width));
    return band;
}

std::string pngOfBands(int width, int height, const std::vector<PngBand>& bands) {
    // The zlib stream is the header, the bands' deflate data and the checksum of all the bytes.
    const char zlibHeader[] = {0x78, 0x01};  // deflate, 32 KiB window, fastest; 0x7801 is a multiple of 31
    uLong adler = 1;
    for (const PngBand& band : bands) adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawBytes));
    std::string checksum;
    putBigEndian(checksum, static_cast<std::uint32_t>(adler));
    std::vector<std::string_view> stream{std::string_view(zlibHeader, sizeof zlibHeader)};
    std::size_t streamBytes = sizeof zlibHeader + checksum.size();
    for (const PngBand& band : bands) {
        stream.emplace_back(band.deflated);
        streamBytes += band.deflated.size();
    }
    stream.emplace_back(checksum);

    std::string png(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
    std::string header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string{'\x08', '\x06', '\0', '\0', '\0'};  // 8 bits, RGBA, deflate, filtered, no interlace
    png.reserve(streamBytes + streamBytes / kChunkBytes * 12 + 64);
    putChunk(png, "IHDR", header.data(), header.size());
    putIdatChunks(png, stream, streamBytes);
    putChunk(png, "IEND", "", 0);
    return png;
}

}  // namespace tavrin::cli
