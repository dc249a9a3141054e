#pragma once
// The rules of the three secret commands, over any credential store: the app id is checked first
// (exactly the six apps of the family that share the account service), then the size of a value,
// then the store is asked. Entries live under the service com.corvane.account with the app id as
// the account name.

#include <optional>
#include <string>
#include <string_view>

#include "account/native/secret_backend.hpp"

namespace tavrin {

inline constexpr std::string_view kSecretService = "com.corvane.account";
inline constexpr std::string_view kUnknownApp = "unknown app";
inline constexpr std::string_view kTooLarge = "too large";
inline constexpr std::size_t kMaxSecretBytes = 4096;  // of UTF-8; exactly this many is accepted

bool isAccountAppId(std::string_view appId);

// The failure is "unknown app", "too large" or the store's own text.
Result<std::optional<std::string>> getAccountSecret(SecretBackend& store, std::string_view appId);
Result<bool> setAccountSecret(SecretBackend& store, std::string_view appId, std::string_view value);
Result<bool> deleteAccountSecret(SecretBackend& store, std::string_view appId);

}  // namespace tavrin
