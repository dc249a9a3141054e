#include "account/native/secret_commands.hpp"

#include <algorithm>
#include <array>

namespace tavrin {

namespace {

// This program's own id first; the other five are the sibling apps that share the account
// service and so may share this computer's store.
constexpr std::array<std::string_view, 6> kAppIds = {
    "tavrin-app", "quorrel-app", "ledgerline-app", "mosaik-app", "parcel-app", "tessel-app",
};

SecretAddress addressOf(std::string_view appId) { return {kSecretService, appId}; }

}  // namespace

bool isAccountAppId(std::string_view appId) { return std::ranges::find(kAppIds, appId) != kAppIds.end(); }

Result<std::optional<std::string>> getAccountSecret(SecretBackend& store, std::string_view appId) {
    if (!isAccountAppId(appId)) return Result<std::optional<std::string>>::failure(std::string(kUnknownApp));
    return store.read(addressOf(appId));
}

Result<bool> setAccountSecret(SecretBackend& store, std::string_view appId, std::string_view value) {
    if (!isAccountAppId(appId)) return Result<bool>::failure(std::string(kUnknownApp));
    if (value.size() > kMaxSecretBytes) return Result<bool>::failure(std::string(kTooLarge));
    return store.write(addressOf(appId), value);
}

Result<bool> deleteAccountSecret(SecretBackend& store, std::string_view appId) {
    if (!isAccountAppId(appId)) return Result<bool>::failure(std::string(kUnknownApp));
    return store.remove(addressOf(appId));
}

}  // namespace tavrin
