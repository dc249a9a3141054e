// The manifest's fields for this platform, and the manifests that are refused.

#include "host/native/updater/update_manifest.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

// "untrusted comment: x\n" ... as base64 is not needed here: any base64 text decodes.
constexpr std::string_view kSignature = "dW50cnVzdGVk";  // "untrusted"

// Every manifest carries a windows-x86_64 entry ending in a comma, so platformEntry must be a
// non-empty member or the JSON is broken. The extra text goes between version and pub_date, and by
// default it is the notes.
std::string manifest(std::string_view platformEntry, std::string_view extra = R"("notes":"Faster layout.",)") {
    return std::string(R"({"version":"0.1.5",)") + std::string(extra) + R"("pub_date":"2026-12-01T10:00:00Z",)" +
           R"("platforms":{"windows-x86_64":{"url":"https://example.com/setup.exe","signature":"AAAA"},)" +
           std::string(platformEntry) + "}}";
}

// The extra "size" field in the entry shows that unknown entry fields are accepted, and
// signatureText holds the base64-decoded text.
TEST(UpdateManifest, ReadsTheEntryOfThePlatform) {
    const auto read = readUpdateManifest(
        manifest(R"("linux-x86_64":{"url":"https://example.com/tavrin","signature":"dW50cnVzdGVk","size":1})"),
        "linux-x86_64");
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(read.value().version, "0.1.5");
    EXPECT_EQ(read.value().notes, "Faster layout.");
    EXPECT_EQ(read.value().pubDate, "2026-12-01T10:00:00Z");
    EXPECT_EQ(read.value().url, "https://example.com/tavrin");
    EXPECT_EQ(read.value().signatureText, "untrusted");

    // "x":{} only fills the slot after the comma; an entry under an unrelated name does not
    // disturb reading another platform.
    const auto windows = readUpdateManifest(manifest(R"("x":{})"), "windows-x86_64");
    ASSERT_TRUE(windows.ok()) << windows.message();
    EXPECT_EQ(windows.value().url, "https://example.com/setup.exe");
}

// Written out in full because manifest() always adds pub_date.
TEST(UpdateManifest, NotesAndDateMayBeAbsent) {
    const auto read = readUpdateManifest(
        R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"https://h/t","signature":"dW50cnVzdGVk"}}})",
        "linux-x86_64");
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(read.value().notes, "");
    EXPECT_EQ(read.value().pubDate, "");
}

TEST(UpdateManifest, RefusesWhatCannotBeInstalledSafely) {
    const std::string entry =
        std::string(R"("linux-x86_64":{"url":"https://h/t","signature":")") + std::string(kSignature) + R"("})";
    const std::pair<std::string, std::string> cases[] = {
        {"", "not a JSON object"},
        {"[]", "not a JSON object"},
        {manifest(entry) + "x", "not a JSON object"},
        {R"({"platforms":{)" + entry + "}}", "names no version"},
        {R"({"version":5,"platforms":{)" + entry + "}}", "names no version"},
        {manifest(R"("linux-aarch64":{"url":"https://h/t","signature":"AAAA"})"), "no update for this platform"},
        {manifest(R"("linux-x86_64":{"url":"http://h/t","signature":"AAAA"})"), "not an https address"},
        {manifest(R"("linux-x86_64":{"url":"file:///bin/sh","signature":"AAAA"})"), "not an https address"},
        {manifest(R"("linux-x86_64":{"signature":"AAAA"})"), "not an https address"},
        {manifest(R"("linux-x86_64":{"url":"https://h/t"})"), "carries no signature"},
        {manifest(R"("linux-x86_64":{"url":"https://h/t","signature":"not base64!"})"), "not base64"},
        {"{\"version\":\"0.1.5\xff\"}", "not UTF-8"},
    };
    // Each reason is matched as a substring of the failure message, so wording around it may
    // change; ASSERT_FALSE stops at the first manifest that is accepted.
    for (const auto& [text, why] : cases) {
        const auto read = readUpdateManifest(text, "linux-x86_64");
        ASSERT_FALSE(read.ok()) << text;
        EXPECT_NE(read.message().find(why), std::string::npos) << text << ": " << read.message();
    }
}

}  // namespace
}  // namespace tavrin
