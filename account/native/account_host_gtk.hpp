#pragma once
// The account commands as the GTK program answers them: secrets in the Secret Service, events and
// network replies delivered on the window's thread.

#include "account/native/account_commands.hpp"
#include "account/native/libsecret_store.hpp"
#include "host/native/host_app.hpp"

namespace tavrin {

class GtkAccountHost {
public:
    // Adds the account commands to app's; app must outlive this object.
    explicit GtkAccountHost(HostApp& app);

private:
    LibsecretStore secrets_;
    AccountHost host_;
};

}  // namespace tavrin
