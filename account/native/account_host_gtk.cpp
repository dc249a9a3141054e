/*
 * Adds the account commands to the GTK host app, with secrets kept in the owned libsecret store
 * and both callback events and network replies run on the window thread.
 */
#include "account/native/account_host_gtk.hpp"

#include "account/native/window_thread_gtk.hpp"

namespace tavrin {

GtkAccountHost::GtkAccountHost(HostApp& app)
    : host_{
          .secrets = secrets_,
          .sendCallback =
              [&app](const std::string& payload) {
                  runOnWindowThread([&app, payload] { app.emit(kAccountCallbackEvent, payload); });
              },
          .timing = {},
          .route = accountServiceRoute(),
          .toWindowThread = runOnWindowThread,
      } {
    app.addCommands([this](std::string_view command, std::string_view args, const AccountReply& reply) {
        return runAccountCommand(command, args, host_, reply);
    });
}

}  // namespace tavrin
