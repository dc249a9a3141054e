// tavrin-cli svg: page choice, padding and cropping, refusals, and output that real SVG
// consumers read.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/cli_test_support.hpp"
#include "cli/commands.hpp"

namespace tavrin {
namespace {

using cli::test_support::Outcome;

// Runs the command inside this process and collects its exit status, stdout and stderr into an
// Outcome.
Outcome runCli(const std::vector<std::string>& args) { return cli::test_support::runInProcess(args); }

// Tests run as parallel processes: each writes files under its own name.
std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "tavrin-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
           name;
}

std::string writeTemp(const std::string& name, const std::string& text) {
    const std::string path = tempPath(name);
    // Binary mode writes the text byte for byte, with no newline translation.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Two pages; the second is current and holds one shape at (100, 100), 140 by 64.
const char* kTwoPages = R"({"pages":[
  {"id":"p1","name":"First","layers":[{"objects":[]}]},
  {"id":"p2","name":"Second","layers":[{"objects":[
    {"id":"a","kind":"ellipse","x":100,"y":100,"w":140,"h":64,"text":"A & B"},
    {"id":"b","kind":"diamond","x":400,"y":300,"w":140,"h":90},
    {"type":"connector","id":"c","from":{"shapeId":"a"},"to":{"shapeId":"b"},"label":"<yes>"}]}]}],
  "currentPageId":"p2"})";

std::string viewBoxOf(const std::string& svg) {
    // Adding 9 skips the nine characters of viewBox=" so that at points at the first number; the
    // value runs up to the next quote.
    const std::size_t at = svg.find("viewBox=\"") + 9;
    return svg.substr(at, svg.find('"', at) - at);
}

// Without --crop the view box is the page, 0 0 1600 1100, whichever page is chosen. The shapes
// span x 100 to 540 and y 100 to 390, a 440 by 290 box. The default padding of 32 gives 68 68 504
// 354, and padding 10.5 gives 89.5 89.5 461 311.
TEST(CliSvg, PagesPaddingAndCropping) {
    const std::string file = writeTemp("two-pages.json", kTwoPages);
    const struct {
        std::vector<std::string> args;
        const char* viewBox;
    } cases[] = {
        {{"svg", file}, "0 0 1600 1100"},
        {{"svg", file, "--crop"}, "68 68 504 354"},
        {{"svg", file, "--crop", "--padding", "0"}, "100 100 440 290"},
        {{"svg", "--page", "1", file}, "0 0 1600 1100"},
        {{"svg", file, "--page", "2", "--crop", "--padding", "10.5"}, "89.5 89.5 461 311"},
    };
    for (const auto& c : cases) {
        const Outcome o = runCli(c.args);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(viewBoxOf(o.out), c.viewBox);
        // rfind at position 0 only matches at the start, so this checks that the XML declaration
        // comes first.
        EXPECT_EQ(o.out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
        // The output ends exactly at the closing tag, with no trailing newline.
        EXPECT_EQ(o.out.substr(o.out.size() - 6), "</svg>");
    }
    // Page 1 has no objects, so its SVG holds no group element.
    EXPECT_EQ(runCli({"svg", file, "--page", "1"}).out.find("<g "), std::string::npos);  // the empty first page
}

// A file that is not a diagram exits with 1; bad arguments and unreadable files exit with 2, and
// stderr starts with the program name.
TEST(CliSvg, RefusalsAndBadArguments) {
    const std::string file = writeTemp("two-pages.json", kTwoPages);
    const std::string other = writeTemp("other.json", R"({"format":"other"})");
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;  // the start of stderr
    } cases[] = {
        {{"svg", other}, 1, "This file is not a Tavrin diagram.\n"},
        {{"svg", tempPath("missing.json")}, 2, "tavrin-cli: cannot read "},
        {{"svg", file, "--page", "3"}, 2, "tavrin-cli: "},
        {{"svg", file, "--page", "0"}, 2, "tavrin-cli: "},
        {{"svg", file, "--page", "1.5"}, 2, "tavrin-cli: "},
        {{"svg", file, "--page"}, 2, "tavrin-cli: --page needs a number"},
        {{"svg", file, "--padding", "wide"}, 2, "tavrin-cli: --padding needs a number"},
        {{"svg", file, "--padding", "1e309"}, 2, "tavrin-cli: --padding needs a number"},
        // Finite, but the view box around the shapes would not be.
        {{"svg", file, "--padding", "1e308"}, 2, "tavrin-cli: --padding 1e308 makes the picture too large"},
        {{"svg", file, "--crop", "--padding", "-1.7e308"}, 2, "tavrin-cli: --padding -1.7e308 makes"},
        {{"svg", file, "--zoom"}, 2, "tavrin-cli: svg does not understand '--zoom'"},
        {{"svg"}, 2, "tavrin-cli: svg takes a FILE"},
    };
    for (const auto& c : cases) {
        const Outcome o = runCli(c.args);
        EXPECT_EQ(o.status, c.status) << c.args.back();
        // Checks only that stderr starts with the expected text.
        EXPECT_EQ(o.err.rfind(c.err, 0), 0u) << o.err;
        // Every refusal leaves stdout empty.
        EXPECT_EQ(o.out, "");
    }
    // This refusal's stderr is the sentence alone, with no program-name prefix.
    EXPECT_EQ(runCli({"svg", other}).err, "This file is not a Tavrin diagram.\n");
    EXPECT_NE(runCli({"svg", file, "--page", "3"}).err.find("has no page 3 (it has 2 pages)"), std::string::npos);
}

// The real program's output, read by an XML parser and drawn by an SVG renderer.
TEST(CliSvg, OutputReadsAsXmlAndRenders) {
    const std::string file = writeTemp("two-pages.json", kTwoPages);
    const std::string svg = tempPath("two-pages.svg");
    // TAVRIN_CLI names the built program; the shell sends its stdout into the .svg file.
    ASSERT_EQ(std::system((std::string(TAVRIN_CLI) + " svg " + file + " --crop > " + svg).c_str()), 0);
    // With --noout, xmllint only parses the file and exits with 0 when the XML is well formed.
    EXPECT_EQ(std::system(("xmllint --noout " + svg).c_str()), 0);
    EXPECT_EQ(std::system(("rsvg-convert -o " + svg + ".png " + svg).c_str()), 0);
    std::ifstream png(svg + ".png", std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    // A PNG signature carries the letters PNG in bytes 1 to 3, after one non-ASCII byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace
}  // namespace tavrin
