/*
 * Writes a document into an in-memory ZIP with libzip and reads one back. Saving stamps the
 * document and writes its JSON text and the media type as two deflated entries. It then copies the
 * finished bytes out of libzip's buffer source and rewrites each entry's DOS time and date in
 * place. Reading treats input shorter than four bytes or not starting with "PK" as plain JSON.
 * Otherwise it opens the archive, finds the root entry named exactly document.json, and inflates
 * it in bounded chunks for the same parser.
 */
#include "model/native/diagram_archive.hpp"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "model/diagram_reader.hpp"
#include "model/json_writer.hpp"
#include "model/read_limits.hpp"

namespace tavrin {
namespace {

// These deleters release each libzip handle on every early return. ZipCloser discards, so an
// archive it releases is never written out.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct SourceFreer {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The UTC wall-clock time of t in the MS-DOS fields that ZIP entries carry.
void dosTime(std::time_t t, zip_uint16_t& time, zip_uint16_t& date) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    // For 17:45:38 the hour, the minute and the halved seconds pack as 17·2048 + 45·32 + 19 =
    // 36275. Odd seconds round down.
    time = static_cast<zip_uint16_t>((utc.tm_hour << 11) | (utc.tm_min << 5) | (utc.tm_sec / 2));
    // Years before 1980 cannot be stored and are clamped to 0. For 2024-03-09 the date is 44·512 +
    // 3·32 + 9 = 22633.
    const int year = std::max(0, utc.tm_year + 1900 - 1980);
    date = static_cast<zip_uint16_t>((year << 9) | ((utc.tm_mon + 1) << 5) | utc.tm_mday);
}

bool addEntry(zip_t* zip, const char* name, std::string_view content) {
    // With a last argument of 0, libzip does not free content, so the text must stay alive until
    // zip_close reads it.
    zip_source_t* src = zip_source_buffer(zip, content.data(), content.size(), 0);
    if (!src) return false;
    const zip_int64_t index = zip_file_add(zip, name, src, ZIP_FL_ENC_UTF_8);
    // A source that zip_file_add rejected still belongs to the caller, so it is freed here.
    if (index < 0) {
        zip_source_free(src);
        return false;
    }
    return zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6) == 0;
}

std::uint16_t readU16(const std::string& b, std::size_t at) {
    // ZIP header fields are little-endian: the bytes 0x34 0x12 read as 0x1234.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
std::uint32_t readU32(const std::string& b, std::size_t at) {
    return readU16(b, at) | (static_cast<std::uint32_t>(readU16(b, at + 2)) << 16);
}
void writeU16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// Writes the save time into every entry's local and central header. libzip turns DOS times
// into a local-time timestamp and back, which shifts a UTC wall-clock time that falls in the
// local clock's skipped hour; writing the fields ourselves keeps them exactly as computed. The
// archive has no comment, so its end record is the last 22 bytes.
bool stampEntryTimes(std::string& bytes, std::uint16_t time, std::uint16_t date) {
    if (bytes.size() < 22) return false;
    const std::size_t end = bytes.size() - 22;
    if (readU32(bytes, end) != 0x06054b50) return false;
    // The end record holds the entry count at +10 and the central directory's offset at +16. Each
    // central record is 46 fixed bytes plus a name, an extra field and a comment, whose lengths
    // sit at +28, +30 and +32. Its local header's offset sits at +42.
    const std::size_t entries = readU16(bytes, end + 10);
    std::size_t at = readU32(bytes, end + 16);
    for (std::size_t i = 0; i < entries; ++i) {
        if (at + 46 > end || readU32(bytes, at) != 0x02014b50) return false;
        const std::size_t local = readU32(bytes, at + 42);
        // A local header must lie wholly before its central record. A missing signature or a bad
        // bound returns false, and the caller reports that as an unexpected layout.
        if (local + 30 > at || readU32(bytes, local) != 0x04034b50) return false;
        // The central header keeps time and date at +12 and +14, the local header at +10 and +12.
        writeU16(bytes, at + 12, time);
        writeU16(bytes, at + 14, date);
        writeU16(bytes, local + 10, time);
        writeU16(bytes, local + 12, date);
        at += 46 + readU16(bytes, at + 28) + readU16(bytes, at + 30) + readU16(bytes, at + 32);
    }
    return true;
}

std::string errorText(zip_error_t* error) {
    // The text belongs to error and is released by zip_error_fini, so it is copied first.
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

}  // namespace

Result<std::string> serializeDiagram(const Document& doc, std::time_t savedAt) {
    // The archive gets the stamped copy. json must live past zip_close, because addEntry gives
    // libzip the buffer without copying it.
    const std::string json = documentJson(stampedForSave(doc));
    const auto fail = [](std::string why) { return Result<std::string>::failure(std::move(why)); };

    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) return fail(errorText(&error));
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!zip) return fail(errorText(&error));
    zip_error_fini(&error);
    zip_source_keep(buffer.get());  // the archive releases it on close; the bytes are read after

    if (!addEntry(zip.get(), "document.json", json) || !addEntry(zip.get(), "mimetype", kDiagramMediaType))
        return fail(zip_strerror(zip.get()));
    if (zip_close(zip.get()) != 0) return fail(zip_strerror(zip.get()));
    // A successful zip_close frees the archive, so the pointer is released instead of being
    // discarded again. If zip_close fails, the pointer stays owned and ZipCloser discards it.
    zip.release();  // closed

    zip_stat_t st;
    if (zip_source_stat(buffer.get(), &st) != 0 || zip_source_open(buffer.get()) != 0)
        return fail(zip_error_strerror(zip_source_error(buffer.get())));
    // The buffer source now holds the whole archive. stat gives its size, and one read copies it
    // into bytes.
    std::string bytes(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t got = zip_source_read(buffer.get(), bytes.data(), st.size);
    zip_source_close(buffer.get());
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
        return fail(zip_error_strerror(zip_source_error(buffer.get())));
    zip_uint16_t time = 0, date = 0;
    dosTime(savedAt, time, date);
    // The time patch works on the copied bytes, after libzip has finished with them.
    if (!stampEntryTimes(bytes, time, date)) return fail("the archive written has an unexpected layout");
    return Result<std::string>::success(std::move(bytes));
}

Result<DocumentPtr> readDiagram(std::string_view bytes) {
    using R = Result<DocumentPtr>;
    // Fewer than four bytes cannot be an archive, so "PK" alone still goes to the JSON reader. A
    // leading byte order mark is stripped on this path only.
    if (!(bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K'))
        return parseDiagramBytes(bytes, ByteOrderMark::Remove);

    zip_error_t error;
    zip_error_init(&error);
    // The source points into bytes without copying them. Once zip_open_from_source succeeds the
    // archive owns the source, but after a failed open it must be freed here.
    zip_source_t* raw = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!raw) return R::failure(errorText(&error));
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(raw, ZIP_RDONLY, &error));
    if (!zip) {
        zip_source_free(raw);
        return R::failure(errorText(&error));
    }
    zip_error_fini(&error);

    // The name is matched byte for byte, so "Document.json", a folder with that name, or the entry
    // inside a folder do not count.
    const zip_int64_t index = zip_name_locate(zip.get(), "document.json", ZIP_FL_ENC_RAW);
    if (index < 0) return R::failure(std::string(kNotADiagram));
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file) return R::failure(zip_strerror(zip.get()));

    // Inflate in steps and stop at the limit: the sizes an archive declares can lie.
    std::string text;
    char chunk[1 << 16];
    while (true) {
        const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
        // Inflate and CRC failures show up here as negative counts, with libzip's message.
        if (n < 0) return R::failure(zip_file_strerror(file.get()));
        if (n == 0) break;
        // The check runs before each append, so text never holds more than kMaxDocumentTextBytes,
        // and a text exactly at the limit is accepted.
        if (text.size() + static_cast<std::size_t>(n) > kMaxDocumentTextBytes)
            return R::failure(std::string(kTooLarge));
        text.append(chunk, static_cast<std::size_t>(n));
    }
    // Archive entries keep the byte order mark, and the tests expect an entry that starts with one
    // to be refused.
    return parseDiagramBytes(text, ByteOrderMark::Keep);
}

}  // namespace tavrin
