// The shipped program's updater settings, on both systems: the maker's endpoint over the system's
// certificate authorities, the committed public key (in the settings' base64 form) and no trace.

#include "host/native/updater/update_settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/native/updater/minisign.hpp"

namespace tavrin {
namespace {

TEST(UpdateSettings, TheShippedProgramTrustsOnlyTheMakersKeyAndEndpoint) {
    const auto settings = builtInUpdateSettings();
    EXPECT_EQ(settings.publicKey.size(), 152u);
    const auto text = decodeBase64(settings.publicKey);
    ASSERT_TRUE(text.ok());
    std::ifstream committed(std::filesystem::path(TAVRIN_SOURCE_DIR) / "host/native/updater/tavrin-update.pub",
                            std::ios::binary);
    std::ostringstream key;
    key << committed.rdbuf();
    EXPECT_EQ(text.value(), key.str());
    EXPECT_TRUE(readMinisignPublicKey(text.value()).ok());
    EXPECT_TRUE(settings.endpoint.starts_with("https://"));
    EXPECT_TRUE(settings.endpoint.ends_with("/updates/tavrin/latest.json"));
    EXPECT_TRUE(settings.caFile.empty());
    EXPECT_FALSE(settings.trace);
}

}  // namespace
}  // namespace tavrin
