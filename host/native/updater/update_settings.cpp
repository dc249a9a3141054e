// The shipped program's updater settings: the maker's update server and release key. The secret
// half of the key never enters this tree; README.md says how a release is signed with it.

#include "host/native/updater/update_settings.hpp"

namespace tavrin {

UpdateSettings builtInUpdateSettings() {
    UpdateSettings settings;
    settings.endpoint = "https://updates.example.com/updates/tavrin/latest.json";
    // host/native/updater/tavrin-update.pub, as base64 of its two lines.
    settings.publicKey =
        "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRjA5QzBBQUI1RjAzRkEzNQpSV1ExK2dOZnF3cWM4TGU4UEl1UE16elZ6TE"
        "ROSG0xVmlxUzViMHRlNVdqK3c4Y0FCSnpHcXVkLwo=";
    return settings;
}

}  // namespace tavrin
