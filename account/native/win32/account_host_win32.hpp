#pragma once
// The account commands as the Windows program answers them: secrets in the Credential Manager,
// the sign-in listener on Winsock, events and network replies delivered on the window's thread.

#include "account/native/account_commands.hpp"
#include "account/native/win32/credential_store_win32.hpp"
#include "host/native/host_app.hpp"
#include "host/native/host_shell.hpp"

namespace tavrin {

class Win32AccountHost {
public:
    // Adds the account commands to app's; app and shell must outlive this object.
    Win32AccountHost(HostApp& app, HostShell& shell);

private:
    CredentialStore secrets_;
    AccountHost host_;
};

}  // namespace tavrin
