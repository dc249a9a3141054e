// tavrin-cli layout: the real program on real files. Which shapes it moves, where the result
// goes, and that a refused run leaves every file as it was.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "cli/cli_test_support.hpp"
#include "model/native/diagram_archive.hpp"
#include "model/queries.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

using cli::test_support::readFile;

fs::path testFolder() { return cli::test_support::freshTestFolder("layout"); }

int layoutCli(const std::string& args) {
    const int status = std::system((std::string(TAVRIN_CLI) + " layout " + args + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shape(const std::string& id, double x, double y) {
    return R"({"type": "shape", "id": ")" + id + R"(", "kind": "rect", "x": )" + std::to_string(x) + R"(, "y": )" +
           std::to_string(y) + R"(, "w": 100, "h": 50})";
}
std::string connector(const std::string& id, const std::string& from, const std::string& to) {
    return R"({"type": "connector", "id": ")" + id + R"(", "kind": "straight", "from": {"shapeId": ")" + from +
           R"(", "port": "auto"}, "to": {"shapeId": ")" + to + R"(", "port": "auto"}})";
}

// a -> b -> c on the visible layer, d on a locked layer, h on a hidden one (joined to a).
const std::string kDiagram = R"({"format": "tavrin", "version": 1, "currentPageId": "p1", "pages": [{"id": "p1",
  "layers": [
    {"id": "l1", "objects": [)" +
                             shape("a", 300, 200) + "," + shape("b", 10, 20) + "," + shape("c", 500, 700) + "," +
                             connector("c1", "a", "b") + "," + connector("c2", "b", "c") + R"(]},
    {"id": "l2", "locked": true, "objects": [)" +
                             shape("d", 900, 40) + R"(]},
    {"id": "l3", "visible": false, "objects": [)" +
                             shape("h", 5, 5) + "," + connector("c3", "a", "h") + R"(]}
  ]}]})";

std::map<std::string, std::pair<double, double>> corners(const fs::path& file) {
    Result<DocumentPtr> doc = readDiagram(readFile(file));
    EXPECT_TRUE(doc.ok()) << file;
    std::map<std::string, std::pair<double, double>> out;
    if (doc.ok())
        for (const Shape* s : pageShapes(*currentPage(*doc.value()))) out[s->id] = {s->x, s->y};
    return out;
}

TEST(CliLayout, LaysOutTheVisibleLayersAndWritesATavrinFile) {
    const fs::path dir = testFolder();
    const fs::path in = dir / "flow.json", out = dir / "flow.tavrin";
    std::ofstream(in) << kDiagram;
    ASSERT_EQ(layoutCli(in.string() + " --mode tb -o " + out.string()), 0);
    EXPECT_EQ(readFile(in), kDiagram) << "with -o the input stays as it was";
    EXPECT_EQ(readFile(out).substr(0, 2), "PK") << "a .tavrin archive";
    const auto at = corners(out);
    // Top left stays at the least x and y of a, b, c and d; a, b, c go down in ranks 122 apart.
    EXPECT_EQ(std::min({at.at("a").first, at.at("b").first, at.at("c").first, at.at("d").first}), 10);
    EXPECT_EQ(std::min({at.at("a").second, at.at("b").second, at.at("c").second, at.at("d").second}), 20);
    EXPECT_EQ(at.at("b").second - at.at("a").second, 122);
    EXPECT_EQ(at.at("c").second - at.at("b").second, 122);
    EXPECT_EQ(at.at("d").second, at.at("a").second) << "the locked shape is laid out, beside the root";
    EXPECT_EQ(at.at("h"), std::make_pair(5.0, 5.0)) << "the hidden shape stays";

    // Without -o the file itself is replaced; lr turns the ranks into columns.
    ASSERT_EQ(layoutCli(in.string() + " --mode lr"), 0);
    const auto lr = corners(in);
    EXPECT_EQ(lr.at("b").first - lr.at("a").first, 172);
    EXPECT_EQ(lr.at("a").second, lr.at("b").second);

    ASSERT_EQ(layoutCli(out.string() + " --mode mind"), 0);
    const auto mind = corners(out);
    EXPECT_EQ(mind.at("b").first - mind.at("a").first, 200);
    EXPECT_EQ(mind.at("c").first - mind.at("b").first, 200);
}

TEST(CliLayout, RefusalsLeaveTheFileAsItWas) {
    const fs::path dir = testFolder();
    const fs::path in = dir / "flow.json", garbage = dir / "garbage.tavrin";
    std::ofstream(in) << kDiagram;
    std::ofstream(garbage) << "not a diagram";
    struct Case {
        std::string args;
        int status;
    };
    const std::vector<Case> cases = {
        {in.string(), 2},                                       // no mode
        {in.string() + " --mode diagonal", 2},                  // unknown mode
        {"--mode tb", 2},                                       // no file
        {in.string() + " --mode tb -o", 2},                     // -o without a name
        {(dir / "missing.tavrin").string() + " --mode tb", 2},  // cannot read
        {garbage.string() + " --mode tb", 1},                   // not a diagram
        {in.string() + " --mode tb -o " + (dir / "no" / "such" / "x.tavrin").string(), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layoutCli(c.args), c.status) << c.args;
        EXPECT_EQ(readFile(in), kDiagram) << c.args;
        EXPECT_EQ(readFile(garbage), "not a diagram") << c.args;
    }
    EXPECT_FALSE(fs::exists(dir / "missing.tavrin"));
}

}  // namespace
}  // namespace tavrin
