// The export file name rule.

#include <gtest/gtest.h>

#include "export/export_names.hpp"

namespace tavrin {
namespace {

// Each case shows one side of the rule: ".tavrin" leaves an empty base, a doubled suffix loses
// one, other extensions and a bare "tavrin" stay, and a non-ASCII name keeps its bytes while the
// mixed-case suffix goes.
TEST(ExportFileName, DropsOneFinalTavrinSuffixInAnyCase) {
    const struct {
        const char* fileName;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"Untitled.tavrin", "png", "Untitled.png"}, {"Plan.TAVRIN", "pdf", "Plan.pdf"},
        {".tavrin", "svg", "Diagram.svg"},          {"", "svg", "Diagram.svg"},
        {"plan.v2.tavrin", "png", "plan.v2.png"},   {"plan.tavrin.tavrin", "svg", "plan.tavrin.svg"},
        {"notes.json", "pdf", "notes.json.pdf"},    {"tavrin", "png", "tavrin.png"},
        {"Été.Tavrin", "svg", "Été.svg"},
    };
    for (const auto& c : cases) EXPECT_EQ(exportFileName(c.fileName, c.extension), c.expected) << c.fileName;
}

}  // namespace
}  // namespace tavrin
