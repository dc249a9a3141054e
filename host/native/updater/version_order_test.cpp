// Release versions in the order semantic versioning gives them, and what is not a version.

#include "host/native/updater/version_order.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tavrin {
namespace {

// Each entry must compare as newer than every entry above it; the last entry's twenty-digit major
// still compares as a number, while 99999999999999999999 in the next test is not a version.
TEST(VersionOrder, AscendingChainEachNewerThanAllBefore) {
    // The chain semantic versioning itself uses to illustrate its order, around our own releases.
    const std::vector<std::string_view> ascending = {"0.1.4-alpha",
                                                     "0.1.4-alpha.1",
                                                     "0.1.4-alpha.beta",
                                                     "0.1.4-beta",
                                                     "0.1.4-beta.2",
                                                     "0.1.4-beta.11",
                                                     "0.1.4-rc.1",
                                                     "0.1.4",
                                                     "0.1.5",
                                                     "0.1.10",
                                                     "0.2.0",
                                                     "1.0.0",
                                                     "10.0.0",
                                                     "18446744073709551615.0.0"};
    // Every ordered pair runs, self-pairs included, so each comparison is checked from both sides:
    // 14 × 14 = 196 calls.
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            const auto order = compareVersions(ascending[i], ascending[j]);
            // Stops the test at the first pair that is not a version, because dereferencing an
            // empty optional below would be undefined.
            ASSERT_TRUE(order.has_value()) << ascending[i] << " vs " << ascending[j];
            // Example: "0.1.4-beta.2" (i = 4) against "0.1.4-beta.11" (j = 5) must be negative,
            // because numeric fields compare as numbers and 2 < 11. Together with the next check,
            // a positive result is expected exactly when i > j.
            EXPECT_EQ(*order < 0, i < j) << ascending[i] << " vs " << ascending[j];
            EXPECT_EQ(*order == 0, i == j) << ascending[i] << " vs " << ascending[j];
        }
    }
}

// Each offered version is weighed against a running "0.1.4".
TEST(VersionOrder, OnlyAStrictlyNewerWellFormedVersionIsAnUpdate) {
    struct Case {
        std::string_view offered;
        bool update;
    };
    const Case cases[] = {
        {"0.1.5", true},
        {"0.1.4", false},
        {"0.1.3", false},
        {"0.1.4+build.7", false},
        {"0.1.5+build.7", true},
        {"0.1.5-rc.1", true},
        {"0.1.4-rc.1", false},
        {"0.1.40", true},
        {"1", false},
        {"0.1", false},
        {"0.1.5.1", false},
        {"v0.1.5", false},
        {"0.1.5-", false},
        {"0.1.5-a..b", false},
        {"0.1.5+", false},
        {"", false},
        {"0.1.x", false},
        {"0.-1.5", false},
        {"99999999999999999999.0.0", false},
    };
    // "0.1.4+build.7" is no update because build data is ignored. "0.1.5-rc.1" is an update
    // because a pre-release ranks below only its own release. Malformed strings give no order, so
    // isNewerVersion returns false for them.
    for (const auto& c : cases) EXPECT_EQ(isNewerVersion(c.offered, "0.1.4"), c.update) << c.offered;
}

}  // namespace
}  // namespace tavrin
