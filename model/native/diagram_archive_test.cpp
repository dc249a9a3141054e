/*
 * Tests the archive writer and reader against archives written by libzip, archives built by hand,
 * and fixture files. The writer tests read the central directory and local headers directly, so
 * entry order, method, flags and DOS time fields are checked as stored and not as libzip reports
 * them. The reader tests cover foreign layouts, missing or misnamed document entries, byte order
 * marks, libzip's exact error sentences and the text size limit. A final test reads a heavily
 * compressed entry in a child process whose peak memory is measured.
 */
#include "model/native/diagram_archive.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/constructors.hpp"
#include "model/diagram_reader.hpp"
#include "model/json_writer.hpp"
#include "model/read_limits.hpp"
#include "model/record_equality.hpp"
#include "model/updates.hpp"

namespace tavrin {
namespace {

// ---- Fixtures and small helpers -------------------------------------------------------------

std::string fixture(const std::string& name) {
    // Fixtures are read as raw bytes from the source tree. A missing fixture records a failure and
    // yields an empty string.
    std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/tests/fixtures/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

DocumentPtr parsed(std::string_view json) {
    Result<DocumentPtr> r = parseDiagramJson(json);
    EXPECT_TRUE(r.ok()) << r.message();
    // A parse failure marks the test as failed and returns null, so a caller that dereferences it
    // stops there.
    return r.ok() ? std::move(r).value() : nullptr;
}

// libzip's own sentence for an error; zlibCode is zlib's status for ZIP_ER_ZLIB.
std::string libzipMessage(int code, int zlibCode = 0) {
    zip_error_t e;
    zip_error_init(&e);
    // Formatting through zip_error_strerror gives exactly the sentence readDiagram returns for
    // that code.
    zip_error_set(&e, code, zlibCode);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

// An archive written by libzip, so that the reader is tried on archives it did not write itself.
struct Entry {
    std::string name;
    std::string content;
    zip_int32_t method = ZIP_CM_DEFLATE;
};

std::string zipOf(const std::vector<Entry>& entries, const std::string& comment = "") {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr) << zip_error_strerror(&error);
    zip_error_fini(&error);
    // The keep lets the buffer outlive zip_close so its bytes can be read. The final
    // zip_source_free drops this extra reference.
    zip_source_keep(buffer);
    for (const Entry& e : entries) {
        zip_int64_t i;
        // A trailing slash makes a directory entry with no data, which is how the folder cases are
        // built.
        if (!e.name.empty() && e.name.back() == '/') {
            i = zip_dir_add(zip, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The data is not copied, so entries must live until zip_close. They do, as the
            // caller's vector.
            zip_source_t* src = zip_source_buffer(zip, e.content.data(), e.content.size(), 0);
            i = zip_file_add(zip, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
            // Flags 0 let libzip use its default level for the chosen method.
            EXPECT_EQ(zip_set_file_compression(zip, static_cast<zip_uint64_t>(i), e.method, 0), 0);
        }
        EXPECT_GE(i, 0) << zip_strerror(zip);
    }
    if (!comment.empty()) zip_set_archive_comment(zip, comment.data(), static_cast<zip_uint16_t>(comment.size()));
    EXPECT_EQ(zip_close(zip), 0);
    zip_stat_t st;
    zip_source_stat(buffer, &st);
    std::string bytes(st.size, '\0');
    zip_source_open(buffer);
    zip_source_read(buffer, bytes.data(), st.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    return bytes;
}

// The content of one entry, read back through libzip.
std::optional<std::string> entryContent(const std::string& archive, const char* name) {
    zip_source_t* src = zip_source_buffer_create(archive.data(), archive.size(), 0, nullptr);
    // ZIP_CHECKCONS makes libzip check the archive's consistency when it opens, so a malformed
    // archive yields nullopt instead of content.
    zip_t* zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    if (!zip) {
        zip_source_free(src);
        return std::nullopt;
    }
    std::optional<std::string> out;
    if (zip_file_t* f = zip_fopen(zip, name, 0)) {
        std::string text;
        char chunk[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
        // The loop ends with 0 at a clean end of data, or with a negative count on a read or CRC
        // error. Only a clean end gives content.
        if (n == 0) out = std::move(text);
        zip_fclose(f);
    }
    zip_discard(zip);
    return out;
}

// ---- Reading ZIP headers directly, for the fields libzip would translate --------------------

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    // Reads 1 to 4 little-endian bytes starting from the highest: 0x34 0x12 gives 0x1234. at()
    // throws past the end of the string.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
    return v;
}

// One central directory record, together with the name and method from the local header it points
// at, so a test can check that both headers agree.
struct CentralRecord {
    std::string name;
    std::uint32_t flags, method, dosTime, dosDate, localOffset;
    std::uint32_t externalAttributes;
    std::string localName;  // from the local header that the record points at
    std::uint32_t localMethod;
};

struct ZipDirectory {
    std::vector<CentralRecord> records;
    std::uint32_t entryCount = 0;
    std::string comment;
};

ZipDirectory readDirectory(const std::string& b) {
    ZipDirectory d;
    // The last end signature in the file is taken as the end record. Any bytes beyond its comment
    // fail the check below.
    const std::size_t end = b.rfind(std::string("PK\5\6", 4));
    if (end == std::string::npos) {
        ADD_FAILURE() << "no end of central directory";
        return d;
    }
    d.entryCount = le(b, end + 10, 2);
    const std::uint32_t commentLength = le(b, end + 20, 2);
    d.comment = b.substr(end + 22, commentLength);
    EXPECT_EQ(end + 22 + commentLength, b.size()) << "bytes after the end record";
    // This is the same walk as the writer's time patch: the offset comes from +16, and each record
    // is 46 fixed bytes plus three variable lengths.
    std::size_t at = le(b, end + 16, 4);
    for (std::uint32_t i = 0; i < d.entryCount; ++i) {
        EXPECT_EQ(le(b, at, 4), 0x02014b50u);
        CentralRecord r;
        r.flags = le(b, at + 8, 2);
        r.method = le(b, at + 10, 2);
        r.dosTime = le(b, at + 12, 2);
        r.dosDate = le(b, at + 14, 2);
        const std::uint32_t nameLength = le(b, at + 28, 2);
        const std::uint32_t extraLength = le(b, at + 30, 2);
        const std::uint32_t entryCommentLength = le(b, at + 32, 2);
        r.externalAttributes = le(b, at + 38, 4);
        r.localOffset = le(b, at + 42, 4);
        r.name = b.substr(at + 46, nameLength);
        EXPECT_EQ(le(b, r.localOffset, 4), 0x04034b50u);
        r.localMethod = le(b, r.localOffset + 8, 2);
        r.localName = b.substr(r.localOffset + 30, le(b, r.localOffset + 26, 2));
        d.records.push_back(r);
        at += 46 + nameLength + extraLength + entryCommentLength;
    }
    return d;
}

// ---- Hand-made archives for what no ZIP writer produces on purpose ----------------------------

std::uint32_t crc32Of(std::string_view data) {
    // The table is built once, on first use. The result is the CRC-32 that ZIP headers store, so
    // hand-made entries can carry a correct or a deliberately wrong checksum.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : data) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// One entry whose data is given as stored in the file (already deflated for method 8), with
// whatever CRC and size it claims.
struct RawEntry {
    std::string name;
    std::uint16_t method;
    std::string data;
    // crc and size go into the headers exactly as given, whatever data holds, so an entry can
    // claim a wrong checksum or size. data.size() fills in the compressed size.
    std::uint32_t crc;
    std::uint32_t size;
};

void putLe(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Each entry's local header and data are written in order, while its central record is collected
// separately. The central directory then follows all the data, and an end record with no comment
// closes the file.
std::string rawZip(const std::vector<RawEntry>& entries) {
    std::string out, central;
    for (const RawEntry& e : entries) {
        // This offset is taken before the local header is written, and the central record stores
        // it.
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto header = [&](std::string& to, bool isCentral) {
            putLe(to, isCentral ? 0x02014b50u : 0x04034b50u, 4);
            if (isCentral) putLe(to, 20, 2);  // made by
            putLe(to, 20, 2);                 // version needed
            putLe(to, 0, 2);                  // flags
            putLe(to, e.method, 2);
            putLe(to, 0, 2);     // time
            putLe(to, 0x21, 2);  // date: 1980-01-01
            putLe(to, e.crc, 4);
            putLe(to, static_cast<std::uint32_t>(e.data.size()), 4);
            putLe(to, e.size, 4);
            putLe(to, static_cast<std::uint32_t>(e.name.size()), 2);
            putLe(to, 0, 2);  // extra length
            if (isCentral) {
                putLe(to, 0, 2);  // comment length
                putLe(to, 0, 2);  // disk
                putLe(to, 0, 2);  // internal attributes
                putLe(to, 0, 4);  // external attributes
                putLe(to, offset, 4);
            }
            to += e.name;
        };
        header(out, false);
        out += e.data;
        header(central, true);
    }
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    putLe(out, 0x06054b50u, 4);
    // Both disk numbers are zero, then come the entry counts for this disk and in total, the
    // directory's size and offset, and a comment length of 0.
    putLe(out, 0, 4);
    putLe(out, static_cast<std::uint32_t>(entries.size()), 2);
    putLe(out, static_cast<std::uint32_t>(entries.size()), 2);
    putLe(out, static_cast<std::uint32_t>(central.size()), 4);
    putLe(out, centralOffset, 4);
    putLe(out, 0, 2);
    return out;
}

// A deflate stream, built directly rather than by compressing, of `prefix` followed by spaces up
// to `total` bytes: one block of fixed Huffman codes, mostly copies of 258 bytes at distance 1.
// A gigabyte of output costs a few megabytes and no compression time.
std::string deflatedSpaces(std::string_view prefix, std::uint64_t total) {
    std::string out;
    std::uint64_t bits = 0;
    int used = 0;
    const auto put = [&](std::uint32_t value, int count) {  // LSB first
        bits |= static_cast<std::uint64_t>(value) << used;
        used += count;
        while (used >= 8) {
            out += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            used -= 8;
        }
    };
    const auto code = [&](std::uint32_t c, int count) {  // Huffman codes go MSB first
        std::uint32_t reversed = 0;
        for (int i = 0; i < count; ++i) reversed |= ((c >> i) & 1u) << (count - 1 - i);
        put(reversed, count);
    };
    const auto literal = [&](unsigned char byte) {
        if (byte < 144) code(0x30 + byte, 8);
        else code(0x190 + (byte - 144), 9);
    };
    put(1, 1);  // final block
    put(1, 2);  // fixed Huffman codes
    for (unsigned char c : prefix) literal(c);
    // The first space goes out as a literal, because a copy at distance 1 needs one byte that has
    // already been written.
    literal(' ');
    std::uint64_t written = prefix.size() + 1;
    // Each copy costs 13 bits, 8 for the length and 5 for the distance. 2 GiB therefore takes
    // about 2^31 / 258 × 13 / 8 ≈ 13.5 MB, and reserving it avoids regrowth.
    out.reserve(static_cast<std::size_t>((total - written) / 258 * 13 / 8 + 64));
    for (; written + 258 <= total; written += 258) {
        code(0xC5, 8);  // length symbol 285: 258 bytes
        code(0, 5);     // distance 1
    }
    // A remainder under 258 bytes is finished with single literals, so the output is exactly total
    // bytes long.
    for (; written < total; ++written) literal(' ');
    code(0, 7);  // end of block
    // The last partial byte is padded with zero bits so that the final code gets flushed.
    if (used > 0) put(0, 8 - used);
    return out;
}

// Sets TZ for one scope, then restores the previous value, or unsets TZ if it had none. tzset
// makes the C library's time functions see each change.
struct ScopedTz {
    std::optional<std::string> saved;
    explicit ScopedTz(const char* tz) {
        if (const char* old = std::getenv("TZ")) saved = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTz() {
        if (saved) setenv("TZ", saved->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
};

// ---- serializeDiagram ------------------------------------------------------------------------

constexpr std::time_t kSavedAt = 1710006338;  // 2024-03-09 17:45:38 UTC

TEST(DiagramArchiveWrite, EntriesAreDocumentThenMimetypeBothDeflatedWithNothingElse) {
    const DocumentPtr doc = parsed(fixture("hand-written.json"));
    const Result<std::string> saved = serializeDiagram(*doc, kSavedAt);
    ASSERT_TRUE(saved.ok()) << saved.message();
    const std::string& bytes = saved.value();

    const ZipDirectory dir = readDirectory(bytes);
    EXPECT_EQ(dir.comment, "");
    ASSERT_EQ(dir.entryCount, 2u);
    ASSERT_EQ(dir.records.size(), 2u);
    const char* names[] = {"document.json", "mimetype"};
    for (std::size_t i = 0; i < 2; ++i) {
        const CentralRecord& r = dir.records[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(r.name, names[i]);
        EXPECT_EQ(r.localName, names[i]);
        // Method 8 is deflate, and it is checked in both the central and the local header.
        EXPECT_EQ(r.method, 8u);
        EXPECT_EQ(r.localMethod, 8u);
        // Deflate's option bits: 0 is "normal", the level-6 setting (1 and 9 set other bits).
        EXPECT_EQ(r.flags & 0x6u, 0u);
        EXPECT_EQ(r.flags & 0x1u, 0u) << "encrypted";
    }
    // The file order matches the directory order: document.json's data comes first.
    EXPECT_EQ(dir.records[0].localOffset, 0u);
    EXPECT_LT(dir.records[0].localOffset, dir.records[1].localOffset);

    EXPECT_EQ(entryContent(bytes, "mimetype"), "application/vnd.tavrin.diagram");
    // The entry holds exactly the JSON text of the stamped document.
    EXPECT_EQ(entryContent(bytes, "document.json"), documentJson(stampedForSave(*doc)));
}

TEST(DiagramArchiveWrite, DocumentJsonIsStampedAndTheDocumentIsLeftAlone) {
    const DocumentPtr doc = parsed(fixture("hand-written.json"));
    // The fixture carries an older appVersion, so the stamp can be seen in the output.
    ASSERT_EQ(doc->appVersion, "0.0.9");
    const std::string before = documentJson(*doc);

    const Result<std::string> saved = serializeDiagram(*doc, kSavedAt);
    ASSERT_TRUE(saved.ok()) << saved.message();
    const std::optional<std::string> text = entryContent(saved.value(), "document.json");
    ASSERT_TRUE(text);
    // The search string is a top-level key line at a two-space indent, so it shows the new version
    // in place of the old one.
    EXPECT_NE(text->find("\n  \"appVersion\": \"" + std::string(APP_VERSION) + "\",\n"), std::string::npos) << *text;
    EXPECT_EQ(text->find("0.0.9"), std::string::npos);
    // The text starts with no byte order mark and ends with no newline.
    EXPECT_NE(text->substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(text->back(), '\n');

    EXPECT_EQ(doc->appVersion, "0.0.9");
    // The JSON is identical before and after, which shows that serializeDiagram left doc alone.
    EXPECT_EQ(documentJson(*doc), before);
}

TEST(DiagramArchiveWrite, EntryTimesAreTheSaveTimeInUtcWhateverTheLocalZone) {
    const struct {
        std::time_t savedAt;
        int year, month, day, hour, minute, second;
    } times[] = {
        {kSavedAt, 2024, 3, 9, 17, 45, 38},
        {1704067199, 2023, 12, 31, 23, 59, 58},  // 23:59:59 rounds down to an even second
        {1730597400, 2024, 11, 3, 1, 30, 0},     // a wall-clock time that New York has twice
    };
    // POSIX rules rather than zone names, so the test needs no time zone database.
    const char* zones[] = {"UTC0", "XYZ-14", "ABC+11:30", "EST5EDT,M3.2.0,M11.1.0"};
    // POSIX offsets carry the opposite sign, so "XYZ-14" is 14 hours ahead of UTC and "ABC+11:30"
    // is 11½ hours behind. Converting through local time could therefore move the date as well as
    // the hour.
    for (const char* zone : zones) {
        ScopedTz tz(zone);
        for (const auto& t : times) {
            SCOPED_TRACE(std::string(zone) + " at " + std::to_string(t.savedAt));
            const Result<std::string> saved = serializeDiagram(createDocument(), t.savedAt);
            ASSERT_TRUE(saved.ok()) << saved.message();
            // The expected fields use the same packing as dosTime, taken from each case's UTC
            // calendar values.
            const std::uint32_t time = (t.hour << 11) | (t.minute << 5) | (t.second / 2);
            const std::uint32_t date = ((t.year - 1980) << 9) | (t.month << 5) | t.day;
            for (const CentralRecord& r : readDirectory(saved.value()).records) {
                EXPECT_EQ(r.dosTime, time) << r.name;
                EXPECT_EQ(r.dosDate, date) << r.name;
            }
        }
    }
}

// libzip converts DOS fields through the local zone and back, which would move a UTC wall-clock
// time that the local clock skips (02:30 on the night New York springs forward) an hour later.
TEST(DiagramArchiveWrite, UtcTimeThatTheLocalClockSkipsIsWrittenUnchanged) {
    ScopedTz tz("EST5EDT,M3.2.0,M11.1.0");
    const std::time_t savedAt = 1710037800;  // 2024-03-10 02:30:00 UTC
    const Result<std::string> saved = serializeDiagram(createDocument(), savedAt);
    ASSERT_TRUE(saved.ok()) << saved.message();
    for (const CentralRecord& r : readDirectory(saved.value()).records) {
        // 02:30:00 packs as 2·2048 + 30·32 = 5056. The date is 2024-03-10 with the year counted
        // from 1980.
        EXPECT_EQ(r.dosTime, (2u << 11) | (30u << 5)) << r.name;
        EXPECT_EQ(r.dosDate, (44u << 9) | (3u << 5) | 10u) << r.name;
    }
}

// ---- readDiagram -----------------------------------------------------------------------------

TEST(DiagramArchiveRead, SaveThenReadGivesTheSameDocumentWithThisAppVersion) {
    // A document built by edits as well as one read from a file.
    const DocumentPtr blank = share(createDocument("Flow"));
    const Shape a = createShape("diamond", 10, 20, 100, 50, "Go?");
    const Shape b = createShape("note", -5.25, 1e-3);
    const ObjectPtr link = shareObject(createConnector(a.id, b.id, "curve", "s"));
    const PagePtr page = addObjects(blank->pages.front(), {shareObject(a), shareObject(b), link});
    const DocumentPtr edited = replacePage(blank, page);
    const DocumentPtr fromFile = parsed(fixture("hand-written.json"));
    for (const Document& doc : {*edited, *fromFile}) {
        const Result<std::string> saved = serializeDiagram(doc, kSavedAt);
        ASSERT_TRUE(saved.ok()) << saved.message();
        const Result<DocumentPtr> back = readDiagram(saved.value());
        ASSERT_TRUE(back.ok()) << back.message();
        EXPECT_EQ(back.value()->appVersion, APP_VERSION);
        // The document read back is compared with the stamped form, since saving rewrites the
        // version fields. Both JSON texts are printed on a mismatch.
        EXPECT_TRUE(sameContent(*back.value(), stampedForSave(doc))) << documentJson(*back.value()) << "\n---\n"
                                                                     << documentJson(doc);
    }
}

TEST(DiagramArchiveRead, OpensArchivesOtherToolsWroteByTheDocumentEntryAlone) {
    // mimetype first and stored, a folder, a picture, document.json last, an archive comment.
    const DocumentPtr expected = parsed(fixture("hand-written.json"));
    const Result<DocumentPtr> read = readDiagram(fixture("foreign-layout.tavrin"));
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_TRUE(sameContent(read.value(), expected));
    // Reading does not stamp the document, so the file's own appVersion comes back.
    EXPECT_EQ(read.value()->appVersion, "0.0.9");
}

TEST(DiagramArchiveRead, RefusesArchivesWithoutARootDocumentEntry) {
    const std::string json = fixture("hand-written.json");
    const std::string mime = "application/vnd.tavrin.diagram";
    // Each case lacks an entry named exactly document.json at the archive root, and each is
    // expected to give the same refusal.
    const struct {
        const char* what;
        std::vector<Entry> entries;
    } cases[] = {
        {"only mimetype", {{"mimetype", mime}}},
        {"document in a folder", {{"diagram/", ""}, {"diagram/document.json", json}, {"mimetype", mime}}},
        {"name in other case", {{"Document.json", json}}},
        {"name with a suffix", {{"document.json.bak", json}}},
        {"document.json as a folder", {{"document.json/", ""}}},
    };
    for (const auto& c : cases) {
        const Result<DocumentPtr> r = readDiagram(zipOf(c.entries));
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.message(), kNotADiagram) << c.what;
    }
    // An archive with no entries at all: just the end record.
    const std::string empty = std::string("PK\5\6", 4) + std::string(18, '\0');
    EXPECT_EQ(readDiagram(empty).message(), kNotADiagram);
}

TEST(DiagramArchiveRead, AByteOrderMarkSpoilsAnArchiveButNotAPlainFile) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string json = fixture("hand-written.json");
    const DocumentPtr expected = parsed(json);

    // On the plain path the mark is removed before parsing, so the result matches the fixture read
    // without it.
    const Result<DocumentPtr> plain = readDiagram(bom + json);
    ASSERT_TRUE(plain.ok()) << plain.message();
    EXPECT_TRUE(sameContent(plain.value(), expected));
    EXPECT_TRUE(readDiagram(fixture("bom.json")).ok());

    // Whether stored, deflated or taken from a fixture, the marked entry is refused with the
    // message for a missing document.
    for (const std::string& archive :
         {zipOf({{"document.json", bom + json}}), zipOf({{"document.json", bom + json, ZIP_CM_STORE}}),
          fixture("bom-in-archive.tavrin")}) {
        const Result<DocumentPtr> r = readDiagram(archive);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message(), kNotADiagram);
    }
    // Without the mark the same entry opens, stored or deflated.
    for (zip_int32_t method : {ZIP_CM_STORE, ZIP_CM_DEFLATE}) {
        const Result<DocumentPtr> r = readDiagram(zipOf({{"document.json", json, method}}));
        ASSERT_TRUE(r.ok()) << r.message();
        EXPECT_TRUE(sameContent(r.value(), expected));
    }
}

TEST(DiagramArchiveRead, ArchiveFailuresCarryTheArchiveLibrarysOwnMessage) {
    const std::string saved = serializeDiagram(*parsed(fixture("hand-written.json")), kSavedAt).value();
    const std::string json = fixture("hand-written.json");
    // One bit flipped inside document.json's deflate data, past its local header.
    std::string flipped = saved;
    // document.json's data starts after the 30-byte local header, plus the name and extra-field
    // lengths read from +26 and +28.
    const std::size_t data = 30 + le(saved, 26, 2) + le(saved, 28, 2);
    // The compressed size at +18 must exceed 20, so that byte 20 of the data lies inside the
    // deflate stream.
    ASSERT_GT(le(saved, 18, 4), 20u) << "compressed size of document.json";
    flipped[data + 20] = static_cast<char>(flipped[data + 20] ^ 0x10);

    constexpr int kZlibDataError = -3;  // zlib's Z_DATA_ERROR
    // Each input is paired with libzip's exact sentence. Four bytes and the half file reach libzip
    // but have no end record. The stored entry's data is intact, but its claimed CRC is off by one
    // bit. The hand-made deflate data and the flipped bit are both expected to fail in zlib with a
    // data error.
    const struct {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"PK and text", fixture("pk-garbage.tavrin"), libzipMessage(ZIP_ER_NOZIP)},
        {"exactly four bytes", std::string("PK\3\4"), libzipMessage(ZIP_ER_NOZIP)},
        {"saved file cut in half", saved.substr(0, saved.size() / 2), libzipMessage(ZIP_ER_NOZIP)},
        {"stored entry with a wrong CRC",
         rawZip({{"document.json", 0, json, crc32Of(json) ^ 1u, static_cast<std::uint32_t>(json.size())}}),
         libzipMessage(ZIP_ER_CRC)},
        {"deflate data with an invalid block type",
         rawZip({{"document.json", 8, std::string("\x07\x00\x00\x00", 4), 0, 100}}),
         libzipMessage(ZIP_ER_ZLIB, kZlibDataError)},
        {"saved file with a flipped bit in the document", flipped, libzipMessage(ZIP_ER_ZLIB, kZlibDataError)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<DocumentPtr> r = readDiagram(c.bytes);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.message(), c.message);
    }
}

TEST(DiagramArchiveRead, ShortTextsStartingWithPKAreReadAsJson) {
    // Under four bytes there is no archive to open, so the JSON reader refuses the text.
    for (const std::string bytes : {"PK", "PK\3", "PK{"}) {
        const Result<DocumentPtr> r = readDiagram(bytes);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message(), kNotADiagram) << bytes;
    }
}

TEST(DiagramArchiveRead, DocumentEntryIsBoundedByTheTextLimit) {
    constexpr std::uint64_t limit = kMaxDocumentTextBytes;
    const std::string_view prefix = "{\"appVersion\": \"big\"}";
    // Builds an entry that inflates to total bytes. With rightCrc the real checksum of the full
    // text is computed. Otherwise 0 is claimed.
    const auto archive = [&](std::uint64_t total, bool rightCrc) {
        std::uint32_t crc = 0;
        if (rightCrc) {
            std::string text(prefix);
            text.resize(static_cast<std::size_t>(total), ' ');
            crc = crc32Of(text);
        }
        return rawZip({{"document.json", 8, deflatedSpaces(prefix, total), crc, static_cast<std::uint32_t>(total)}});
    };

    // Exactly at the limit the text is read whole, checked and parsed.
    const Result<DocumentPtr> atLimit = readDiagram(archive(limit, true));
    ASSERT_TRUE(atLimit.ok()) << atLimit.message();
    EXPECT_EQ(atLimit.value()->appVersion, "big");

    // The CRC is left wrong, so the expected message holds only if the size limit stops the read
    // before any checksum error is reported.
    const Result<DocumentPtr> over = readDiagram(archive(limit + 1, false));
    EXPECT_EQ(over.message(), kTooLarge);

    // A plain file one byte over is refused the same way.
    std::string plain(prefix);
    plain.resize(limit + 1, ' ');
    EXPECT_EQ(readDiagram(plain).message(), kTooLarge);
}

TEST(DiagramArchiveRead, ZipBombIsRefusedWithoutInflatingItAll) {
    // 2 GiB of spaces in about 13 MB. The read runs in a child so that its peak memory can be
    // measured on its own: a reader that inflated everything would need the whole 2 GiB.
    constexpr std::uint64_t inflated = 2ull << 30;
    // 2 GiB is 2^31, which still fits the 32-bit size field.
    const std::string bomb =
        rawZip({{"document.json", 8, deflatedSpaces("{", inflated), 0, static_cast<std::uint32_t>(inflated)}});

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child only reads, reports through the pipe and leaves with _exit, so the forked copy
    // skips the test framework's teardown.
    if (child == 0) {
        close(pipeFds[0]);
        const Result<DocumentPtr> r = readDiagram(bomb);
        const std::string& m = r.ok() ? std::string("opened") : r.message();
        (void)!write(pipeFds[1], m.data(), m.size());
        _exit(0);
    }
    close(pipeFds[1]);
    // Reading until end of file works because the parent closed its write end above, and the
    // child's copy closes when it exits.
    std::string message;
    char buf[256];
    ssize_t n;
    while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) message.append(buf, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    // wait4 collects the child's exit status together with its resource usage.
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child died, status " << status;

    EXPECT_EQ(message, kTooLarge);
    // ru_maxrss is counted in kilobytes on Linux, hence the factor of 1024.
    const std::uint64_t peakBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
    std::printf("[ zip bomb ] peak memory of the reading process: %llu MiB\n",
                static_cast<unsigned long long>(peakBytes >> 20));
    // The bound is half the inflated size, 1 GiB, which is far above what a bounded reader needs
    // and far below what inflating everything would take.
    EXPECT_LT(peakBytes, inflated / 2);
}

}  // namespace
}  // namespace tavrin
