#pragma once
// The updater's operations as the page calls them through the host's bridge:
//   update_check     -> {version, notes, current_version, pub_date}, or null when there is no
//                       newer version
//   update_download  -> null once the download is verified; "update-progress" events carry
//                       "Started", "Progress" and "Finished" meanwhile
//   update_install   -> null once the verified file has replaced the program (Linux), or once
//                       its installer has started (Windows), after which this program ends at
//                       once and the installer starts it again
//   update_restart   -> starts the installed program with the same arguments and ends this one
// The page asks the unsaved-changes question between download and install, so nothing is
// installed or ended before the user has agreed to leave.

#include <functional>
#include <string>
#include <string_view>

#include "host/native/host_commands.hpp"
#include "host/native/updater/updater.hpp"

namespace tavrin {

inline constexpr std::string_view kUpdateProgressEvent = "update-progress";

struct UpdateCallContext {
    Updater& updater;
    HostFlags& flags;
    std::function<void(const HostReply&)> reply;
    std::function<void(std::string_view event, std::string_view payloadJson)> emit;
    std::function<void()> endProgram;
};

// Runs command when it is one of the updater's; false otherwise. The reply may come later.
bool runUpdateOperation(std::string_view command, const UpdateCallContext& context);

}  // namespace tavrin
