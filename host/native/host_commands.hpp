#pragma once
// The host's command set for files, the recent-files list, the unsaved-changes flag, exit
// permission and the shared apps folder, free of any window: a call names a command and passes
// one JSON object of named arguments; the reply is one JSON value as text, or a failure text.

#include <string>
#include <string_view>

namespace tavrin {

struct HostReply {
    bool ok = false;
    std::string json;     // the reply value when ok
    std::string failure;  // the failure text when not ok
};

// The flags the window consults when it is asked to close or the program to end.
struct HostFlags {
    bool documentDirty = false;
    bool exitPermitted = false;
    bool exitRequested = false;  // set by allow_app_exit: the program should now end with code 0
};

// Runs one command. An unknown command, a missing argument or one of the wrong JSON type fails
// before any work is done. File contents travel as JSON arrays of integers 0..255.
HostReply runHostCommand(std::string_view command, std::string_view argsJson, HostFlags& flags);

}  // namespace tavrin
