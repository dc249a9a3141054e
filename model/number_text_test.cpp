/*
 * Tests numberText against expected JavaScript-style texts for zeros, signs, the layout boundaries
 * at 1e-6 and 1e21, subnormals, the largest double and non-finite values. A second test checks
 * that strtod reads each text back as the same double over a sweep of magnitudes.
 */
#include "model/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrin {
namespace {

// 9007199254740993.0 rounds to 2^53 as a literal, so it misses the whole-number path and goes
// through shortest.
TEST(NumberText, WritesJavaScriptNumberText) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-140, "-140"},
        {1.75, "1.75"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {100, "100"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e21, "1e+21"},
        {1.5e21, "1.5e+21"},
        {1e-7, "1e-7"},
        {1.25e-7, "1.25e-7"},
        {0.000001, "0.000001"},
        {0.0000015, "0.0000015"},
        {-2.5e-8, "-2.5e-8"},
        {9007199254740993.0, "9007199254740992"},
        {4503599627370495.5, "4503599627370495.5"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.text;
}

TEST(NumberText, ReadsBackAsTheSameDouble) {
    // Shortest text must still round-trip; walk values of many magnitudes.
    double v = 1e-310;
    // Each step multiplies by about √2, starting in the subnormal range. nextafter adds the
    // neighbouring double one ulp toward zero.
    for (int i = 0; i < 4000; ++i, v *= 1.4142135623730951) {
        for (double x : {v, -v, v * 3.3, std::nextafter(v, 0.0)}) {
            const std::string t = numberText(x);
            EXPECT_EQ(std::strtod(t.c_str(), nullptr), x) << t;
        }
        if (v > 1e300) break;
    }
}

}  // namespace
}  // namespace tavrin
