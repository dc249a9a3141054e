/*
 * Checks deviceNameFrom against a table of inputs, covering the character cut and each fallback
 * case, and checks that the real deviceName is not empty.
 */
#include "account/native/device_name.hpp"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(DeviceName, CutAndFallback) {
    const std::string hundred(100, 'n');
    std::string umlauts;
    // "ü" is two bytes of UTF-8, so 90 of them are 180 bytes and the cut keeps 160.
    for (int i = 0; i < 90; ++i) umlauts += "ü";
    struct Case {
        std::optional<std::string> raw;
        std::string name;
    } cases[] = {
        {"studio-pc", "studio-pc"},        {hundred, std::string(80, 'n')},
        {umlauts, umlauts.substr(0, 160)},  // 80 characters of two bytes each
        {std::nullopt, "Windows PC"},      {"", "Windows PC"},
        {"bad\xff", "Windows PC"},
    };
    for (const auto& c : cases) EXPECT_EQ(deviceNameFrom(c.raw), c.name);
    EXPECT_FALSE(deviceName().empty());
}

}  // namespace
}  // namespace tavrin
