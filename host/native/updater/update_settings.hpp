#pragma once
// What the updater trusts and how long it waits, fixed when the program is built. The shipped
// program is linked with update_settings.cpp (the maker's endpoint and key, the system's
// certificate store); the test build of the host is linked with update_settings_test_build.cpp
// instead, which points it at a stand-in server. Nothing a user or the environment sets changes
// them.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tavrin {

struct UpdateSettings {
    std::string endpoint;   // https://.../updates/tavrin/latest.json; empty: no updates
    std::string publicKey;  // base64 of the two-line minisign public key file
    std::string caFile;     // empty: the system's certificate authorities
    std::size_t maxManifestBytes = 64 * 1024;
    std::size_t maxDownloadBytes = 512ull * 1024 * 1024;
    long checkTimeoutMs = 15'000;
    long downloadTimeoutMs = 30 * 60 * 1000;
    long stallSeconds = 30;
    // Told each outcome of the updater's steps; only the test build listens.
    std::function<void(std::string_view line)> trace;
};

// The settings this program was built with.
UpdateSettings builtInUpdateSettings();

}  // namespace tavrin
