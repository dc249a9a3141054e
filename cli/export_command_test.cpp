// tavrin-cli export: the real program's files read by independent consumers (a PNG decoder in
// Python, qpdf and poppler's tools), where the files go, and what is refused without a trace.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_test_support.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

using cli::test_support::freshTestFolder;
using cli::test_support::readFile;
using cli::test_support::shell;
using cli::test_support::ShellRun;
using cli::test_support::writeFile;

fs::path testFolder() { return freshTestFolder("export"); }

// The installed program; stderr goes to err when given.
int exportCli(const std::string& args, const fs::path& err = "/dev/null") {
    return shell(std::string(TAVRIN_CLI) + " export " + args + " 2>" + err.string()).status;
}

// An independent PNG reader: every chunk's CRC checked, the image data inflated and its length
// checked against the header, then "width height alpha-of-the-top-left-pixel". The first pixel of
// the first row is stored as is under every PNG filter, so it needs no unfiltering.
constexpr const char* kPngProbe = R"(import struct, sys, zlib
d = open(sys.argv[1], 'rb').read()
assert d[:8] == b'\x89PNG\r\n\x1a\n', 'signature'
i, idat, head = 8, b'', None
while i < len(d):
    n, kind = struct.unpack('>I4s', d[i:i + 8])
    body = d[i + 8:i + 8 + n]
    assert zlib.crc32(kind + body) == struct.unpack('>I', d[i + 8 + n:i + 12 + n])[0], 'crc'
    if kind == b'IHDR': head = struct.unpack('>IIBBBBB', body)
    if kind == b'IDAT': idat += body
    i += 12 + n
w, h, depth, colour = head[:4]
assert depth == 8, 'depth'
channels = {2: 3, 6: 4}[colour]
raw = zlib.decompress(idat)
assert len(raw) == h * (1 + w * channels), 'data length'
print(w, h, raw[4] if channels == 4 else 255)
)";

std::string probePng(const fs::path& png) {
    const fs::path script = png.parent_path() / "png_probe.py";
    writeFile(script, kPngProbe);
    const ShellRun r = shell("python3 " + script.string() + " " + png.string());
    return r.status == 0 ? r.out : "probe failed: " + r.out;
}

std::string pdfPageSize(const fs::path& pdf) {
    const std::string info = shell("pdfinfo " + pdf.string()).out;
    const std::size_t at = info.find("Page size:");
    if (at == std::string::npos) return "no page size in: " + info;
    const std::size_t from = info.find_first_not_of(' ', at + 10);
    return info.substr(from, info.find('\n', from) - from);
}

// A one-page document: the page's width, height and background, and its objects.
std::string pageJson(const std::string& page, const std::string& objects = "") {
    return R"({"pages":[{"id":"p",)" + page + R"(,"layers":[{"objects":[)" + objects + "]}]}]}";
}
const std::string kEmptyPage = pageJson(R"("name":"Empty")");
// A shape reaching x 1700 on a page 1600 wide: the export grows to 1700 + 32.
const std::string kBeyondThePage =
    pageJson(R"("name":"Wide")", R"({"id":"a","kind":"rect","x":1500,"y":100,"w":200,"h":80})");
// 20.5 pixels round up to 21 and 8.2 to 9: every unit is covered.
const std::string kQuarterUnits = pageJson(R"("width":10.25,"height":4.1)");
const std::string kWithText = pageJson(
    R"("name":"Text")", R"({"id":"a","kind":"rect","x":100,"y":100,"w":300,"h":80,"text":"Quarterly review"})");
// Wider than a PNG (32767 pixels) can hold, and than a PDF page that cairo draws faithfully.
const std::string kTooWideForPng = pageJson(R"("width":16384,"height":100)");
const std::string kTooWideForPdf = pageJson(R"("width":8388608,"height":100)");

TEST(CliExport, PngHasTwoPixelsPerUnitAndThePagesOpacity) {
    const fs::path dir = testFolder();
    const struct {
        const char* name;
        std::string document;
        const char* probe;  // width, height, alpha of the top-left pixel
    } cases[] = {
        {"empty", kEmptyPage, "3200 2200 255\n"},
        {"beyond", kBeyondThePage, "3464 2200 255\n"},
        {"quarter", kQuarterUnits, "21 9 255\n"},
        {"clear", pageJson(R"("width":100,"height":50,"background":"transparent")"), "200 100 0\n"},
        // Past an ordinary page's size the picture is drawn and compressed a band at a time.
        {"large",
         pageJson(R"("width":4000,"height":2600)",
                  R"({"id":"a","kind":"cloud","x":100,"y":1000,"w":3700,"h":900,"text":"Across every band"})"),
         "8000 5200 255\n"},
        {"large-clear", pageJson(R"("width":4000,"height":2600,"background":"transparent")"), "8000 5200 0\n"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / (std::string(c.name) + ".tavrin");
        writeFile(file, c.document);
        ASSERT_EQ(exportCli(file.string() + " --format png"), 0) << c.name;
        EXPECT_EQ(probePng(dir / (std::string(c.name) + ".png")), c.probe) << c.name;
    }
}

TEST(CliExport, PdfIsOnePointPerUnitWithSelectableText) {
    const fs::path dir = testFolder();
    const struct {
        const char* name;
        std::string document;
        const char* pageSize;
        const char* text;  // what pdftotext finds on the page
    } cases[] = {
        {"empty", kEmptyPage, "1600 x 1100 pts", ""},
        {"quarter", kQuarterUnits, "10.5 x 4.5 pts", ""},
        {"text", kWithText, "1600 x 1100 pts", "Quarterly review"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / (std::string(c.name) + ".tavrin");
        const fs::path pdf = dir / (std::string(c.name) + ".pdf");
        writeFile(file, c.document);
        ASSERT_EQ(exportCli(file.string() + " --format pdf"), 0) << c.name;
        EXPECT_EQ(shell("qpdf --check " + pdf.string() + " >/dev/null 2>&1").status, 0) << c.name;
        EXPECT_EQ(pdfPageSize(pdf), c.pageSize) << c.name;
        EXPECT_NE(shell("pdfinfo " + pdf.string()).out.find("Pages:           1\n"), std::string::npos) << c.name;
        const std::string text = shell("pdftotext " + pdf.string() + " -").out;
        EXPECT_NE(text.find(c.text), std::string::npos) << c.name << ": " << text;
    }
}

TEST(CliExport, WritesBesideTheFileUnderTheExportNameOrToStandardOutput) {
    const fs::path dir = testFolder();
    fs::create_directories(dir / "plans");
    // Two pages; the second is current and holds the text.
    const std::string twoPages = R"({"pages":[{"id":"p1","layers":[]},{"id":"p2","layers":[{"objects":[
        {"id":"a","kind":"rect","x":100,"y":100,"w":300,"h":80,"text":"Second page"}]}]}],"currentPageId":"p2"})";
    writeFile(dir / "plans" / "plan.v2.tavrin", twoPages);
    writeFile(dir / "Plan.TAVRIN", twoPages);
    const struct {
        std::string args;
        fs::path written;
    } cases[] = {
        {(dir / "plans" / "plan.v2.tavrin").string() + " --format svg", dir / "plans" / "plan.v2.svg"},
        {(dir / "Plan.TAVRIN").string() + " --format pdf", dir / "Plan.pdf"},
        {"--format png " + (dir / "Plan.TAVRIN").string() + " -o " + (dir / "chosen.png").string(), dir / "chosen.png"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(exportCli(c.args), 0) << c.args;
        EXPECT_TRUE(fs::is_regular_file(c.written)) << c.written;
    }
    // The current page is the default and --page picks another; both agree with the svg command.
    const std::string plan = (dir / "plans" / "plan.v2.tavrin").string();
    const std::string current = readFile(dir / "plans" / "plan.v2.svg");
    EXPECT_NE(current.find("Second page"), std::string::npos);
    EXPECT_EQ(current, shell(std::string(TAVRIN_CLI) + " svg " + plan).out);
    EXPECT_EQ(shell(std::string(TAVRIN_CLI) + " export " + plan + " --format svg --page 1 -o -").out,
              shell(std::string(TAVRIN_CLI) + " svg " + plan + " --page 1").out);
    // '-o -' gives the same bytes as the file, with nothing written beside the input.
    const std::set<fs::path> before{fs::directory_iterator(dir), fs::directory_iterator()};
    ASSERT_EQ(exportCli(plan + " --format png -o - > " + (dir / "piped.png").string()), 0);
    std::set<fs::path> after{fs::directory_iterator(dir), fs::directory_iterator()};
    EXPECT_EQ(after.erase(dir / "piped.png"), 1u);
    EXPECT_EQ(after, before);
    EXPECT_EQ(readFile(dir / "piped.png"), readFile(dir / "chosen.png"));
    EXPECT_EQ(probePng(dir / "piped.png"), "3200 2200 255\n");
}

TEST(CliExport, RefusalsLeaveNoFileBehind) {
    const fs::path dir = testFolder();
    const fs::path doc = dir / "doc.tavrin", png = dir / "png-wide.tavrin", pdf = dir / "pdf-wide.tavrin";
    writeFile(doc, kWithText);
    writeFile(png, kTooWideForPng);
    writeFile(pdf, kTooWideForPdf);
    const fs::path target = dir / "target";
    const struct {
        std::string args;
        int status;
        const char* err;  // a part of stderr
    } cases[] = {
        {doc.string() + " --format jpeg", 2, "--format must be svg, png or pdf, not 'jpeg'"},
        {doc.string() + " --format", 2, "--format needs svg, png or pdf"},
        {doc.string(), 2, "export needs --format"},
        {"--format png", 2, "export takes a FILE"},
        {doc.string() + " --format png --page 2", 2, "has no page 2 (it has 1 page)"},
        {doc.string() + " --format png --page one", 2, "--page needs a number"},
        {doc.string() + " --format png --scale 3", 2, "export does not understand '--scale'"},
        {doc.string() + " --format png -o", 2, "-o needs a file name"},
        {(dir / "missing.tavrin").string() + " --format png", 2, "cannot read"},
        {png.string() + " --format png", 1, "too large for a PNG: 32768 by 200 pixels"},
        {pdf.string() + " --format pdf", 1, "too large for a PDF: 8388608 by 100 points"},
        {doc.string() + " --format png -o " + (dir / "no-folder" / "x.png").string(), 2, "cannot write"},
    };
    for (const auto& c : cases) {
        // The target holds an older export: a refusal leaves it as it was.
        writeFile(target, "older export");
        const std::set<fs::path> before{fs::directory_iterator(dir), fs::directory_iterator()};
        const fs::path err = dir.parent_path() / "tavrin-export-refusal-stderr";
        // A later -o of the case's own wins over this one.
        EXPECT_EQ(exportCli("-o " + target.string() + " " + c.args, err), c.status) << c.args;
        EXPECT_NE(readFile(err).find(c.err), std::string::npos) << c.args << ": " << readFile(err);
        EXPECT_EQ((std::set<fs::path>{fs::directory_iterator(dir), fs::directory_iterator()}), before) << c.args;
        EXPECT_EQ(readFile(target), "older export") << c.args;
    }
    // The page that a PNG cannot hold is still a PDF, drawn whole.
    ASSERT_EQ(exportCli(png.string() + " --format pdf"), 0);
    EXPECT_EQ(pdfPageSize(dir / "png-wide.pdf"), "16384 x 100 pts");
}

}  // namespace
}  // namespace tavrin
