#pragma once
// The operating system's credential store as the secret commands use it: one text value per
// (service, account), read, written (replacing) and deleted. One implementation per platform:
// libsecret_store.cpp (the Secret Service) on Linux, win32/credential_store_win32.cpp (the
// Credential Manager) on Windows, one generic credential per entry there:
//   read    CredReadW(target, CRED_TYPE_GENERIC); ERROR_NOT_FOUND is "no value"; the blob is the
//           value as UTF-16 (little-endian), turned back into UTF-8
//   write   CredWriteW with UserName = account, CredentialBlob = the value as UTF-16,
//           CRED_PERSIST_LOCAL_MACHINE; Windows refuses blobs over 2560 bytes, and the backend
//           checks that limit itself first (wine's store has none)
//   remove  CredDeleteW(target, CRED_TYPE_GENERIC); ERROR_NOT_FOUND counts as done
// with target = service + "/" + account. Failures carry the store's own text (FormatMessageW
// there, the Secret Service's error message here).

#include <optional>
#include <string>
#include <string_view>

#include "model/result.hpp"

namespace tavrin {

struct SecretAddress {
    std::string_view service;
    std::string_view account;
};

class SecretBackend {
public:
    virtual ~SecretBackend() = default;
    // The stored value, or nothing when there is no entry.
    virtual Result<std::optional<std::string>> read(const SecretAddress& address) = 0;
    virtual Result<bool> write(const SecretAddress& address, std::string_view value) = 0;
    // Succeeds when the entry is gone afterwards, also when there was none.
    virtual Result<bool> remove(const SecretAddress& address) = 0;
};

}  // namespace tavrin
