/*
 * Wires the account commands into app, with callbacks and other posted work delivered on the
 * window thread through shell, and each command run against host_.
 */
#include "account/native/win32/account_host_win32.hpp"

namespace tavrin {

Win32AccountHost::Win32AccountHost(HostApp& app, HostShell& shell)
    : host_{
          .secrets = secrets_,
          .sendCallback =
              [&app, &shell](const std::string& payload) {
                  // payload is captured by value, so the queued event still has it after this call
                  // returns.
                  shell.postToWindowThread([&app, payload] { app.emit(kAccountCallbackEvent, payload); });
              },
          .timing = {},
          .route = accountServiceRoute(),
          .toWindowThread = [&shell](std::function<void()> work) { shell.postToWindowThread(std::move(work)); },
      } {
    app.addCommands([this](std::string_view command, std::string_view args, const AccountReply& reply) {
        return runAccountCommand(command, args, host_, reply);
    });
}

}  // namespace tavrin
