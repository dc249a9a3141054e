// The secret store on a real Credential Manager (wine's, in the build's own prefix, when run
// here). Each run writes under a service name of its own and removes what it wrote, so no run
// sees another's entries and the account's real entries are never touched.

#include "account/native/win32/credential_store_win32.hpp"

#include <windows.h>

#include <wincred.h>

#include <gtest/gtest.h>

#include <string>

#include "account/native/secret_commands.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin {
namespace {

// A service name no other run uses, with a character outside ASCII in the target it makes.
std::string serviceOfThisRun() {
    return "com.corvane.account.test-\xC3\xBC-" + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(::GetTickCount64());
}

class CredentialStoreWin32 : public ::testing::Test {
protected:
    void TearDown() override {
        for (const SecretAddress& a : {first, second}) EXPECT_TRUE(store.remove(a).ok());
        EXPECT_FALSE(store.read(first).value());
    }
    // The credential as Windows holds it, read past the store.
    static CREDENTIALW* raw(const SecretAddress& a) {
        CREDENTIALW* credential = nullptr;
        const std::wstring target = win32::widen(a.service) + L"/" + win32::widen(a.account);
        return ::CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential) ? credential : nullptr;
    }
    std::string readBack(const SecretAddress& a) {
        auto read = store.read(a);
        EXPECT_TRUE(read.ok()) << read.message();
        EXPECT_TRUE(read.ok() && read.value()) << "no value";
        return read.ok() && read.value() ? *read.value() : "<nothing>";
    }

    const std::string service = serviceOfThisRun();
    const SecretAddress first{service, "tavrin-app"};
    const SecretAddress second{service, "quorrel-app"};
    CredentialStore store;
};

TEST_F(CredentialStoreWin32, WriteReadReplaceDelete) {
    // Nothing there: reads as no value, deletes as done.
    auto nothing = store.read(first);
    ASSERT_TRUE(nothing.ok()) << nothing.message();
    EXPECT_FALSE(nothing.value());
    EXPECT_TRUE(store.remove(first).ok());

    ASSERT_TRUE(store.write(first, R"({"refreshToken":"r1"})").ok());
    ASSERT_TRUE(store.write(first, R"({"refreshToken":"r2"})").ok());
    ASSERT_TRUE(store.write(second, "the sibling's").ok());
    EXPECT_EQ(readBack(first), R"({"refreshToken":"r2"})");  // replaced, not added beside
    EXPECT_EQ(readBack(second), "the sibling's");

    ASSERT_TRUE(store.remove(first).ok());
    auto gone = store.read(first);
    ASSERT_TRUE(gone.ok()) << gone.message();
    EXPECT_FALSE(gone.value());
    EXPECT_TRUE(store.remove(first).ok());         // again: still done
    EXPECT_EQ(readBack(second), "the sibling's");  // another entry stays
}

TEST_F(CredentialStoreWin32, OneGenericCredentialPerEntryWithTheValueAsUtf16) {
    ASSERT_TRUE(store.write(first, "Zürich").ok());
    CREDENTIALW* credential = raw(first);
    ASSERT_NE(credential, nullptr);
    EXPECT_EQ(credential->Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
    EXPECT_EQ(win32::narrow(credential->TargetName), service + "/tavrin-app");
    EXPECT_EQ(win32::narrow(credential->UserName), "tavrin-app");
    EXPECT_EQ(credential->Persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
    ASSERT_EQ(credential->CredentialBlobSize, 12u);  // six UTF-16 code units, no terminator
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(credential->CredentialBlob), 6), L"Z\u00fcrich");
    ::CredFree(credential);
}

TEST_F(CredentialStoreWin32, AnyUnicodeAndEmptyValuesComeBackUnchanged) {
    const std::string values[] = {
        "Zürich — 東京 🗝 \u200d\ufeff",
        std::string("nul\0inside", 10),
        std::string(1280, 'x'),  // 2560 bytes of UTF-16: the most a credential holds
        "",
        "after the empty one",
    };
    for (const auto& value : values) {
        SCOPED_TRACE(value.substr(0, 40));
        ASSERT_TRUE(store.write(first, value).ok());
        EXPECT_EQ(readBack(first), value);
    }
}

TEST_F(CredentialStoreWin32, AValueOverTheBlobLimitFailsWithAMessageAndKeepsTheOldOne) {
    ASSERT_TRUE(store.write(first, "kept").ok());
    std::string emoji;  // 4096 bytes of UTF-8, which the secret commands let through
    for (int i = 0; i < 1024; ++i) emoji += "\U0001F5DD";
    for (const std::string& value : {std::string(1281, 'x'), std::string(4096, 'x'), emoji}) {
        const auto written = store.write(first, value);
        EXPECT_FALSE(written.ok());
        EXPECT_NE(written.message().find("at most 2560 bytes"), std::string::npos) << written.message();
    }
    EXPECT_EQ(readBack(first), "kept");
}

TEST_F(CredentialStoreWin32, TheSecretCommandsRulesComeBeforeTheStore) {
    // These touch only refusals, so the account's real entry (com.corvane.account/tavrin-app) is
    // neither read nor written: 4096 bytes pass the command's own check and the store refuses them,
    // 4097 never reach it.
    const auto atLimit = setAccountSecret(store, "tavrin-app", std::string(4096, 'x'));
    EXPECT_FALSE(atLimit.ok());
    EXPECT_NE(atLimit.message().find("at most 2560 bytes"), std::string::npos) << atLimit.message();
    EXPECT_EQ(setAccountSecret(store, "tavrin-app", std::string(4097, 'x')).message(), "too large");
    EXPECT_EQ(setAccountSecret(store, "Tavrin-App", "x").message(), "unknown app");
    EXPECT_EQ(getAccountSecret(store, "other").message(), "unknown app");
    EXPECT_EQ(deleteAccountSecret(store, "").message(), "unknown app");
}

}  // namespace
}  // namespace tavrin
