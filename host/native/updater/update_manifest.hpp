#pragma once
// The update manifest the update server publishes: a JSON object with the offered `version`, the
// release `notes`, the `pub_date` and, under `platforms`, one entry per target with the `url` of
// the program file and its minisign `signature` (the signature file's text in base64).

#include <string>
#include <string_view>

#include "model/result.hpp"

namespace tavrin {

struct UpdateManifest {
    std::string version;
    std::string notes;    // empty when the manifest has none
    std::string pubDate;  // empty when the manifest has none
    std::string url;
    std::string signatureText;  // the decoded signature file
};

// The manifest entry name of the platform this program was built for: "linux-x86_64",
// "windows-x86_64", ...; empty where no update is published.
std::string_view updatePlatformName();

// Reads the manifest's fields for one platform. A manifest that is not a JSON object, lacks a
// `version` text, has no entry for the platform, or an entry without an https `url` or a
// base64 `signature` is refused.
Result<UpdateManifest> readUpdateManifest(std::string_view json, std::string_view platform);

}  // namespace tavrin
