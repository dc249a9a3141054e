#pragma once
// The credential store on Windows: the Credential Manager, one generic credential per entry,
// targeted "service/account", with the account as its user name and the value as UTF-16 in its
// secret, kept on this computer for this user (CRED_PERSIST_LOCAL_MACHINE). libsecret_store.hpp
// fills the same slots on Linux.

#include <cstddef>

#include "account/native/secret_backend.hpp"

namespace tavrin {

// CRED_MAX_CREDENTIAL_BLOB_SIZE as Windows has had it since Vista (5 * 512 bytes); mingw's
// wincred.h still says 512, the older limit.
inline constexpr std::size_t kCredentialBlobLimit = 5 * 512;

class CredentialStore final : public SecretBackend {
public:
    Result<std::optional<std::string>> read(const SecretAddress& address) override;
    Result<bool> write(const SecretAddress& address, std::string_view value) override;
    Result<bool> remove(const SecretAddress& address) override;
};

}  // namespace tavrin
