#pragma once
// The account's host commands beside the others of the host's command table: the sign-in
// listener, this computer's name, the three secret commands, and requests to the account service.
// Arguments are checked as for every host command; replies are JSON text or a failure text.

#include <functional>
#include <string_view>

#include "account/native/callback_listener.hpp"
#include "account/native/secret_backend.hpp"
#include "account/native/service_request.hpp"
#include "host/native/host_commands.hpp"

namespace tavrin {

struct AccountHost {
    SecretBackend& secrets;
    // Hands a listener's one qv-account-callback payload to the page; callable from any thread.
    CallbackSender sendCallback;
    ListenerTiming timing;
    ServiceRoute route;
    // Runs work on the window's thread later; callable from any thread. Replies of requests that
    // wait for the network come back through it.
    std::function<void(std::function<void()>)> toWindowThread;
};

using AccountReply = std::function<void(HostReply)>;

// Runs one account command and answers through reply (at once, or once the network answered);
// false, with nothing done, when command is not one of them.
bool runAccountCommand(std::string_view command, std::string_view argsJson, AccountHost& host,
                       const AccountReply& reply);

}  // namespace tavrin
