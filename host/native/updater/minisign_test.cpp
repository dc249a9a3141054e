// Our verdicts on signed files against minisign's own (`minisign -V`) on the same files, signed at
// test time by Debian's minisign: good signatures of both kinds, and each way of tampering.

#include "host/native/updater/minisign.hpp"
#include "host/native/updater/minisign_test_support.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tavrin {
namespace {

namespace fs = std::filesystem;

using minisign_test::payload;
using minisign_test::readText;
using minisign_test::withLine;
using minisign_test::writeText;

// The command's output is thrown away; the result is std::system's status, where 0 means the
// command succeeded.
int shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Paths go in single quotes so the shell takes each as one word.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::string base64(std::string_view bytes) {
    // sodium_base64_encoded_len counts the terminating NUL that sodium_bin2base64 writes, so out
    // is one byte longer than the text until the pop_back below.
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.pop_back();  // the terminating NUL
    return out;
}

// Line index of text, counted from 0, without its newline; an index past the last line gives an
// empty string.
std::string lineOf(const std::string& text, std::size_t index) {
    std::stringstream in(text);
    std::string current;
    for (std::size_t i = 0; std::getline(in, current); ++i)
        if (i == index) return current;
    return {};
}

// The signature line's bytes changed by edit (algorithm 0-1, key id 2-9, signature 10-73).
template <class Edit>
std::string editedSignatureLine(const std::string& signatureText, Edit edit) {
    auto bytes = decodeBase64(lineOf(signatureText, 1)).value();
    edit(bytes);
    return withLine(signatureText, 1, base64(bytes));
}

class MinisignVerdicts : public ::testing::Test {
protected:
    // Runs once for the whole suite, and without minisign on the path every test of it is skipped.
    // Two password-less key pairs (-W), a and b, are made in a folder named by the process id, and
    // the payload and an empty file are signed.
    static void SetUpTestSuite() {
        if (shell("command -v minisign") != 0) GTEST_SKIP() << "minisign is missing: run scripts/bootstrap";
        dir_ = fs::temp_directory_path() / ("tavrin-minisign-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        for (const char* k : {"a", "b"})
            ASSERT_EQ(shell("minisign -G -W -p " + quoted(dir_ / (std::string(k) + ".pub")) + " -s " +
                            quoted(dir_ / (std::string(k) + ".key"))),
                      0);
        writeText(dir_ / "update", payload());
        // Empty flags give minisign's default prehashed signature; -l asks for the legacy one.
        sign("a", "update", "prehashed.minisig", "");
        sign("a", "update", "legacy.minisig", "-l");
        sign("b", "update", "other-key.minisig", "");
        writeText(dir_ / "empty", "");
        sign("a", "empty", "empty.minisig", "");
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static void sign(const std::string& key, const std::string& file, const std::string& out,
                     const std::string& flags) {
        // Every signature carries the same trusted comment through -t, which the tampering cases
        // below replace.
        ASSERT_EQ(shell("minisign -S " + flags + " -s " + quoted(dir_ / (key + ".key")) + " -m " + quoted(dir_ / file) +
                        " -x " + quoted(dir_ / out) + " -t 'tavrin 0.1.5 linux-x86_64'"),
                  0);
    }

    static fs::path dir_;
};

fs::path MinisignVerdicts::dir_;

TEST_F(MinisignVerdicts, OursAgreeWithMinisignOnEveryCase) {
    const std::string payload = readText(dir_ / "update");
    const std::string prehashed = readText(dir_ / "prehashed.minisig");
    const std::string legacy = readText(dir_ / "legacy.minisig");
    const std::string otherKey = readText(dir_ / "other-key.minisig");
    // Bytes 2..9 of the decoded signature line are key a's id, used to pass key b's signature off
    // as key a's.
    const std::string keyIdOfA = decodeBase64(lineOf(prehashed, 1)).value().substr(2, 8);
    std::string flipped = payload;
    // 123,456 lies inside the 300,000-byte payload, so one bit of the body changes while its
    // length stays.
    flipped[123'456] ^= 0x01;

    // key defaults to "a" and valid to false, so every short case below is expected to be refused.
    struct Case {
        std::string name;
        std::string file;
        std::string signature;
        std::string key = "a";
        bool valid = false;
    };
    // Only the untrusted comment lies outside every signature, so changing it still verifies. XOR
    // with 0x20 on byte 5 changes the key id, and b[1] = 'd' turns the "ED" tag into the legacy
    // "Ed", so the signature is checked over the raw file instead of its hash and fails.
    const Case cases[] = {
        {"good, prehashed (ED)", payload, prehashed, "a", true},
        {"good, legacy (Ed)", payload, legacy, "a", true},
        {"good, empty file", "", readText(dir_ / "empty.minisig"), "a", true},
        {"untrusted comment changed (not signed)", payload, withLine(prehashed, 0, "untrusted comment: hello"), "a",
         true},
        {"one flipped byte, prehashed", flipped, prehashed},
        {"one flipped byte, legacy", flipped, legacy},
        {"truncated download", payload.substr(0, payload.size() - 1000), prehashed},
        {"one byte appended", payload + "x", prehashed},
        {"wrong key id", payload, editedSignatureLine(prehashed, [](std::string& b) { b[5] ^= 0x20; })},
        {"signed by another key", payload, otherKey},
        {"another key's signature under our key id", payload,
         editedSignatureLine(otherKey, [&](std::string& b) { b.replace(2, 8, keyIdOfA); })},
        {"trusted comment changed", payload, withLine(prehashed, 2, "trusted comment: tavrin 9.9.9 linux-x86_64")},
        {"global signature changed", payload, withLine(prehashed, 3, base64(std::string(64, 'g')))},
        {"prehashed signature relabelled legacy", payload,
         editedSignatureLine(prehashed, [](std::string& b) { b[1] = 'd'; })},
        {"verified with the other public key", payload, prehashed, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the same two files and asks minisign -V first; its verdict and ours
        // must both equal c.valid, so a wrong expectation also shows up against minisign.
        writeText(dir_ / "case", c.file);
        writeText(dir_ / "case.minisig", c.signature);
        const fs::path pub = dir_ / (c.key + ".pub");
        const bool minisignSays = shell("minisign -V -q -p " + quoted(pub) + " -x " + quoted(dir_ / "case.minisig") +
                                        " -m " + quoted(dir_ / "case")) == 0;
        const auto key = readMinisignPublicKey(readText(pub));
        ASSERT_TRUE(key.ok()) << key.message();
        const auto signature = readMinisignSignature(c.signature);
        // A signature that cannot even be read counts as refused; 1 << 20 bytes exceeds the
        // 300,000-byte payload, so the legacy case is not refused for size.
        const bool weSay = signature.ok() &&
                           verifyMinisignFile(key.value(), signature.value(), (dir_ / "case").string(), 1 << 20).ok();
        EXPECT_EQ(minisignSays, c.valid);
        EXPECT_EQ(weSay, c.valid);
    }
}

TEST_F(MinisignVerdicts, RefusalsSayWhichCheckFailed) {
    const std::string prehashed = readText(dir_ / "prehashed.minisig");
    const auto key = readMinisignPublicKey(readText(dir_ / "a.pub")).value();
    const auto otherKey = readMinisignPublicKey(readText(dir_ / "b.pub")).value();
    const std::string file = (dir_ / "update").string();
    // message() is empty on success, as the first expectation checks, and otherwise names the
    // check that failed.
    const auto verdict = [&](const MinisignPublicKey& k, const std::string& text) {
        return verifyMinisignFile(k, readMinisignSignature(text).value(), file, 1 << 20).message();
    };
    EXPECT_EQ(verdict(key, prehashed), "");
    EXPECT_EQ(verdict(otherKey, prehashed), "The update was signed with a key this program does not trust.");
    EXPECT_EQ(verdict(key, withLine(prehashed, 2, "trusted comment: other")),
              "The update's trusted comment does not match its signature.");
    // A prehashed signature over a different, short file: the key ids still agree, so the refusal
    // comes from the file signature check.
    writeText(dir_ / "short", "abc");
    EXPECT_EQ(
        verifyMinisignFile(key, readMinisignSignature(prehashed).value(), (dir_ / "short").string(), 1 << 20).message(),
        "The downloaded update does not match its signature.");
    // A missing file fails while its hash is read; only the failure is checked, not the wording.
    EXPECT_FALSE(
        verifyMinisignFile(key, readMinisignSignature(prehashed).value(), (dir_ / "missing").string(), 1 << 20).ok());
}

// Empty text has no lines; a key line of the wrong decoded length, a signature file whose lines
// decode to the wrong lengths, and one-line text are all refused before any verification.
TEST(MinisignText, MalformedKeysAndSignaturesAreRefused) {
    EXPECT_FALSE(readMinisignPublicKey("").ok());
    EXPECT_FALSE(readMinisignPublicKey("untrusted comment: x\nRWQ=\n").ok());
    EXPECT_FALSE(readMinisignPublicKey("RWQ1+gNfqwqc8Le8PIuPMzzVzLDNHm1ViqS5b0te5Wj+w8cABJzGqud").ok());
    EXPECT_FALSE(readMinisignSignature("untrusted comment: x\nAAAA\ntrusted comment: y\nAAAA\n").ok());
    EXPECT_FALSE(readMinisignSignature("just text").ok());
}

}  // namespace
}  // namespace tavrin
