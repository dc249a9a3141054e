// The signature check on Windows, on signatures made by Debian's minisign and held in testdata/
// (make-signatures writes them; minisign itself does not run here): both kinds of good signature,
// the ways of tampering that matter and a file in a folder named outside ASCII.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "host/native/updater/minisign.hpp"
#include "host/native/updater/minisign_test_support.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// TAVRIN_SOURCE_DIR must be defined when compiling, so the held signatures are read from the
// source tree whatever folder the test runs in.
const fs::path kFixtures = fs::path(TAVRIN_SOURCE_DIR) / "host/native/updater/win32/testdata";

using minisign_test::payload;
using minisign_test::readText;
using minisign_test::withLine;
using minisign_test::writeText;

// One file path is reused across all cases: each case overwrites it with its own content and then
// verifies it against that case's signature and key.
TEST(MinisignOnWindows, VerdictsOnHeldSignatures) {
    // A folder outside ASCII, as a user's temporary folder may be ("C:\Users\Jörg\...").
    wchar_t temp[MAX_PATH + 1];
    // GetTempPathW returns 0 on failure. Its result already ends in a backslash, so the folder
    // name is appended directly.
    ASSERT_GT(::GetTempPathW(MAX_PATH + 1, temp), 0u);
    // The process id keeps the folders of test runs happening at the same time apart.
    const fs::path folder = fs::path(temp) / (L"tavrin-minisign-J\u00f6rg-" + std::to_wstring(::GetCurrentProcessId()));
    fs::create_directories(folder);
    const fs::path file = folder / L"update.exe";
    // verifyMinisignFile takes a UTF-8 path, so the "ö" has to survive the conversion back to a
    // wide path for the file to be found.
    const std::string utf8Path = win32::narrow(file.wstring());

    const std::string good = payload();
    std::string flipped = good;
    // Flips the lowest bit of the byte at offset 123,456, one change that a signature over the
    // whole content must catch.
    flipped[123'456] ^= 0x01;
    const std::string prehashed = readText(kFixtures / "prehashed.minisig");
    const std::string legacy = readText(kFixtures / "legacy.minisig");
    const auto keyA = readMinisignPublicKey(readText(kFixtures / "a.pub"));
    const auto keyB = readMinisignPublicKey(readText(kFixtures / "b.pub"));
    // keyB exists to verify a genuine signature with a key whose identity does not match the
    // signer's.
    ASSERT_TRUE(keyA.ok() && keyB.ok());

    struct Case {
        std::string name;
        std::string file;
        std::string signature;
        const MinisignPublicKey* key;
        std::string verdict;  // empty: genuine
    };
    // The truncated case keeps only the first 299,000 bytes. The changed trusted comment still
    // parses, so its rejection comes from verification and not from reading the signature.
    const Case cases[] = {
        {"good, prehashed", good, prehashed, &keyA.value(), ""},
        {"good, legacy", good, legacy, &keyA.value(), ""},
        {"one flipped byte", flipped, prehashed, &keyA.value(), "The downloaded update does not match its signature."},
        {"one flipped byte, legacy", flipped, legacy, &keyA.value(),
         "The downloaded update does not match its signature."},
        {"truncated", good.substr(0, 299'000), prehashed, &keyA.value(),
         "The downloaded update does not match its signature."},
        {"signed by another key", good, readText(kFixtures / "other-key.minisig"), &keyA.value(),
         "The update was signed with a key this program does not trust."},
        {"checked with another key", good, prehashed, &keyB.value(),
         "The update was signed with a key this program does not trust."},
        {"trusted comment changed", good, withLine(prehashed, 2, "trusted comment: tavrin 9.9.9 windows-x86_64"),
         &keyA.value(), "The update's trusted comment does not match its signature."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(file, c.file);
        const auto signature = readMinisignSignature(c.signature);
        ASSERT_TRUE(signature.ok()) << signature.message();
        EXPECT_EQ(verifyMinisignFile(*c.key, signature.value(), utf8Path, 1 << 20).message(), c.verdict);
    }
    // After the folder is gone, verifying a file that no longer exists must fail rather than count
    // as genuine.
    fs::remove_all(folder);
    EXPECT_FALSE(verifyMinisignFile(keyA.value(), readMinisignSignature(prehashed).value(), utf8Path, 1 << 20).ok());
}

}  // namespace
}  // namespace tavrin
