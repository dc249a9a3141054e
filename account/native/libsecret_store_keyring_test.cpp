// The secret commands against a real Secret Service: run by scripts/with-private-keyring, which
// starts gnome-keyring on a private D-Bus session, so nothing here touches the user's keyring.

#include <gtest/gtest.h>

#include <string>

#include "account/native/libsecret_store.hpp"
#include "account/native/secret_commands.hpp"

namespace tavrin {
namespace {

// TearDown clears both app ids used here, so every test starts and ends with no entries; its
// results are not checked.
class SecretStoreInKeyring : public ::testing::Test {
protected:
    void TearDown() override {
        for (const char* app : {"tavrin-app", "quorrel-app"}) (void)deleteAccountSecret(store, app);
    }
    LibsecretStore store;
};

// Walks one entry through absent, set twice, read and deleted, with a second app's entry beside it
// to show that each id is its own entry.
TEST_F(SecretStoreInKeyring, SetReplaceReadDelete) {
    auto nothing = getAccountSecret(store, "tavrin-app");
    ASSERT_TRUE(nothing.ok()) << nothing.message();
    EXPECT_FALSE(nothing.value());
    // Deleting what is not there succeeds.
    EXPECT_TRUE(deleteAccountSecret(store, "tavrin-app").ok());

    ASSERT_TRUE(setAccountSecret(store, "tavrin-app", R"({"refreshToken":"r1"})").ok());
    ASSERT_TRUE(setAccountSecret(store, "tavrin-app", R"({"refreshToken":"r2"})").ok());
    ASSERT_TRUE(setAccountSecret(store, "quorrel-app", "the sibling's").ok());
    auto read = getAccountSecret(store, "tavrin-app");
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(*read.value(), R"({"refreshToken":"r2"})");  // replaced, not added beside
    EXPECT_EQ(*getAccountSecret(store, "quorrel-app").value(), "the sibling's");

    ASSERT_TRUE(deleteAccountSecret(store, "tavrin-app").ok());
    EXPECT_FALSE(getAccountSecret(store, "tavrin-app").value());
    EXPECT_TRUE(getAccountSecret(store, "quorrel-app").value());  // another app's entry stays
}

TEST_F(SecretStoreInKeyring, AnyUnicodeAndEveryByteComeBackUnchanged) {
    // An embedded NUL, characters beyond ASCII, the 4096-byte limit and the empty string; each
    // must come back as an entry, not as no value, and be equal byte for byte.
    const std::string values[] = {
        std::string("nul\0inside", 10),
        "Zürich — 東京 🗝 \u200d\ufeff",
        std::string(4096, 'x'),  // the largest accepted value
        "",
    };
    for (const auto& value : values) {
        ASSERT_TRUE(setAccountSecret(store, "tavrin-app", value).ok());
        auto read = getAccountSecret(store, "tavrin-app");
        ASSERT_TRUE(read.ok() && read.value()) << read.message();
        EXPECT_EQ(*read.value(), value);
    }
}

TEST_F(SecretStoreInKeyring, RefusalsComeBeforeTheStore) {
    ASSERT_TRUE(setAccountSecret(store, "tavrin-app", "kept").ok());
    // 4097 bytes passes the id check and fails the size check, so the store is never asked and
    // "kept" survives.
    EXPECT_EQ(setAccountSecret(store, "tavrin-app", std::string(4097, 'x')).message(), "too large");
    EXPECT_EQ(*getAccountSecret(store, "tavrin-app").value(), "kept");
    // App ids match exactly, case included, so "Tavrin-App" is refused before its small value is
    // looked at.
    EXPECT_EQ(setAccountSecret(store, "Tavrin-App", "x").message(), "unknown app");
    EXPECT_EQ(deleteAccountSecret(store, "other").message(), "unknown app");
    EXPECT_EQ(*getAccountSecret(store, "tavrin-app").value(), "kept");
}

}  // namespace
}  // namespace tavrin
