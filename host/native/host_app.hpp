#pragma once
// The host's part that is the same on every platform: it answers the page's calls (the host
// commands and the few window operations the page uses), delivers host events, hands the launch
// paths over once, and keeps the exit guard. Everything runs on the window's event-loop thread,
// one call at a time.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/native/host_commands.hpp"
#include "host/native/host_shell.hpp"
#include "host/native/updater/updater.hpp"

namespace tavrin {

inline constexpr std::string_view kMenuEvent = "app-menu";
inline constexpr std::string_view kOpenPathEvent = "app-open-path";
inline constexpr std::string_view kExitRequestedEvent = "app-exit-requested";
inline constexpr std::string_view kCloseRequestedEvent = "window-close-requested";
// Payloads: the new inner size {width, height} and outer position {x, y}, in physical pixels.
inline constexpr std::string_view kWindowResizedEvent = "window-resized";
inline constexpr std::string_view kWindowMovedEvent = "window-moved";

class HostApp {
public:
    // Receives the reply envelope of one call (see bridge_message.hpp).
    using Reply = std::function<void(const std::string& envelopeJson)>;

    HostApp(HostShell& shell, std::vector<std::string> launchPaths, UpdateSettings updateSettings = {});

    // One call posted by the page. Most replies come back before this returns; a file dialog's
    // comes when the user has answered it.
    void call(std::string_view messageJson, Reply reply);

    // Hands an event to every listener of the page.
    void emit(std::string_view event, std::string_view payloadJson);
    void menuChosen(std::string_view id);

    // The start-up delay has passed: the launch paths go to the page, once.
    void launchDelayElapsed();

    // The window's close button or a Close item. True: close now. False: the page listens for
    // close requests, so the request is vetoed and handed to it (it asks, then destroys the window).
    bool closeRequested();

    // The program is about to end (its window has gone, or something asked it to exit). True:
    // let it end. False: held, because the document has unsaved changes and leaving was not
    // confirmed; the page is asked through app-exit-requested.
    bool exitRequested();

    // The window's size or place changed; only a page that listens is told.
    void windowResized();
    void windowMoved();

    // The page was replaced or its process died: its subscriptions and its document went with it.
    void pageGone();

    const HostFlags& flags() const { return flags_; }

    // A further table of commands (a subsystem's own, such as the account's), asked before the
    // host commands: it answers through the reply and returns true, or returns false when the
    // command is not one of its own.
    using CommandTable =
        std::function<bool(std::string_view command, std::string_view argsJson, std::function<void(HostReply)> reply)>;
    void addCommands(CommandTable table) { tables_.push_back(std::move(table)); }

private:
    // The operations on the window and the desktop that are not host commands; false when the
    // command is not one of them.
    bool runWindowOperation(const std::string& command, const std::string& argsJson, const Reply& reply);
    void deliverLaunchPaths();

    HostShell& shell_;
    HostFlags flags_;
    std::vector<std::string> launchPaths_;
    bool launchDelayElapsed_ = false;
    bool launchPathsDelivered_ = false;
    std::multiset<std::string, std::less<>> listened_;
    std::vector<CommandTable> tables_;
    Updater updater_;
};

}  // namespace tavrin
