/*
 * Reads the JSON update manifest and keeps what this platform needs: the version, optional notes
 * and publication date, and the platform entry's https address and signature. The text must be
 * valid UTF-8 and one JSON object. Keys it does not know are skipped, and under "platforms" only
 * the entry named by platform is read. The signature field holds base64 of the signature file's
 * text and is returned decoded.
 */
#include "host/native/updater/update_manifest.hpp"

#include <optional>

#include "host/native/updater/minisign.hpp"
#include "model/json_reader.hpp"
#include "model/utf8_decode.hpp"

namespace tavrin {

// Chosen when compiling; any other system or processor gives the empty name, which matches no
// manifest entry.
std::string_view updatePlatformName() {
#if defined(__linux__) && defined(__x86_64__)
    return "linux-x86_64";
#elif defined(__linux__) && defined(__aarch64__)
    return "linux-aarch64";
#elif defined(_WIN32) && (defined(_M_X64) || defined(__x86_64__))
    return "windows-x86_64";
#else
    return "";
#endif
}

namespace {

// Optional fields tell a missing key from an empty value.
struct PlatformEntry {
    std::optional<std::string> url;
    std::optional<std::string> signature;
};

PlatformEntry readEntry(JsonReader& reader) {
    PlatformEntry entry;
    // Every value not read as text is skipped, so the reader always ends past the value of each
    // key.
    reader.object([&](std::string_view key) {
        if (key == "url") entry.url = reader.text();
        else if (key == "signature") entry.signature = reader.text();
        else reader.skip();
    });
    return entry;
}

}  // namespace

Result<UpdateManifest> readUpdateManifest(std::string_view json, std::string_view platform) {
    using R = Result<UpdateManifest>;
    if (!isValidUtf8(json)) return R::failure("The update manifest is not UTF-8 text.");
    JsonReader reader(json);
    std::optional<std::string> version, notes, pubDate;
    std::optional<PlatformEntry> entry;
    const bool isObject = reader.object([&](std::string_view key) {
        if (key == "version") version = reader.text();
        else if (key == "notes") notes = reader.text();
        else if (key == "pub_date") pubDate = reader.text();
        else if (key == "platforms") {
            reader.object([&](std::string_view name) {
                // For a repeated key the last one wins; an empty platform never matches, so such
                // builds get the no-update-for-this-platform failure.
                if (name == platform && !platform.empty()) entry = readEntry(reader);
                else reader.skip();
            });
        } else reader.skip();
    });
    if (!isObject || !reader.finish()) return R::failure("The update manifest is not a JSON object.");
    if (!version) return R::failure("The update manifest names no version.");
    if (!entry) return R::failure("The update manifest has no update for this platform.");
    if (!entry->url || !entry->url->starts_with("https://"))
        return R::failure("The update's address is not an https address.");
    if (!entry->signature) return R::failure("The update manifest carries no signature.");
    const auto signatureText = decodeBase64(*entry->signature);
    if (!signatureText.ok()) return R::failure("The update's signature is not base64 text.");
    // Missing notes and pub_date become empty text.
    return R::success({*version, notes.value_or(""), pubDate.value_or(""), *entry->url, signatureText.value()});
}

}  // namespace tavrin
