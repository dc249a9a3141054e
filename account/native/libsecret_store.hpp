#pragma once
// The credential store on Linux: the desktop's Secret Service (GNOME Keyring, KeePassXC...)
// through libsecret, each entry in the default collection with the attributes service and account.

#include "account/native/secret_backend.hpp"

namespace tavrin {

class LibsecretStore final : public SecretBackend {
public:
    Result<std::optional<std::string>> read(const SecretAddress& address) override;
    Result<bool> write(const SecretAddress& address, std::string_view value) override;
    Result<bool> remove(const SecretAddress& address) override;
};

}  // namespace tavrin
