// tavrin-cli new: a template written as a file that reads back as the template, the help's list
// of templates, and the refusals that write nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_test_support.hpp"
#include "cli/commands.hpp"
#include "model/json_writer.hpp"
#include "templates/templates.hpp"
#include "templates/templates_test_support.hpp"

namespace tavrin::cli {
namespace {

namespace fs = std::filesystem;

using test_support::Outcome;

// Runs the CLI inside the test process and gives back its exit status with what it wrote to output
// and error.
Outcome cli(const std::vector<std::string>& args) { return test_support::runInProcess(args); }

fs::path testFolder() { return test_support::freshTestFolder("new"); }

TEST(CliNew, EachTemplateIsWrittenAndReadsBackAsBuilt) {
    const fs::path dir = testFolder();
    // Loops over every template the registry lists, so each one is written and checked by this
    // same test.
    for (const DiagramTemplate& t : diagramTemplates()) {
        SCOPED_TRACE(std::string(t.id));
        const std::string file = (dir / (std::string(t.id) + ".tavrin")).string();
        // Each template goes to a file named after its id, and normalize then reads that file
        // back.
        const Outcome written = cli({"new", "--template", std::string(t.id), "-o", file});
        EXPECT_EQ(written.status, 0) << written.err;
        const Outcome read = cli({"normalize", file});
        ASSERT_EQ(read.status, 0) << read.err;
        // Only the second part of idsAndShape is compared, between the normalized file and the
        // JSON of a template built afresh.
        EXPECT_EQ(testing::idsAndShape(read.out).second, testing::idsAndShape(documentJson(*buildTemplate(t))).second);
    }
    // To standard output: the archive's bytes.
    const Outcome piped = cli({"new", "-o", "-", "--template", "mind"});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out.substr(0, 2), "PK");
}

TEST(CliNew, HelpListsTheTemplates) {
    const Outcome help = cli({"--help"});
    EXPECT_EQ(help.status, 0);
    // Each id is padded to ten columns before its title, and every line must appear whole, newline
    // included.
    for (const char* line : {"org       Org chart\n", "flow      Process flow\n", "pipeline  Recruiting pipeline\n",
                             "mind      Mind map\n"})
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
}

TEST(CliNew, RefusalsWriteNothing) {
    const fs::path dir = testFolder();
    const std::string out = (dir / "out.tavrin").string();
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"new", "--template", "triangle", "-o", out}, "there is no template 'triangle'"},
        {{"new", "--template", "Org", "-o", out}, "there is no template 'Org'"},
        {{"new", "-o", out}, "new needs --template"},
        {{"new", "--template", "org"}, "new needs -o"},
        {{"new", "--template", "org", "-o"}, "-o needs a file name"},
        {{"new", "--template"}, "--template needs a template id"},
        {{"new", "--template", "org", "-o", out, "extra"}, "new does not understand 'extra'"},
        {{"new", "--template", "org", "-o", (dir / "missing" / "out.tavrin").string()}, "cannot write"},
    };
    // Every refusal exits with 2, names its reason on standard error and leaves the folder empty;
    // the case with 'Org' shows ids are matched by case.
    for (const auto& c : cases) {
        const Outcome o = cli(c.args);
        EXPECT_EQ(o.status, 2) << c.message;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_TRUE(fs::is_empty(dir)) << c.message;
    }
}

}  // namespace
}  // namespace tavrin::cli
