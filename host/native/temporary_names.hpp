#pragma once
// The names of the temporary files a save writes beside its target: made by one writer, and
// recognised later so that the temporaries of writers that died mid-write can be removed. Both
// platforms' file writers use this one rule, so a name made on one is recognised by the other.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// folder (empty or ending in a separator) + ".~" + base + ".PID.CLOCK.COUNTER.tmp", the fields in
// lower-case hexadecimal. The ".~" start makes file sync clients leave the file alone.
std::string temporaryName(const std::string& folder, const std::string& base, unsigned long pid);

// The process id of the writer whose temporary of the file named base this is; nothing when the
// name is not certainly one. Exactly three fields must follow the name, so the temporaries of a
// file whose name merely starts with base ("a.1" against "a") never match.
std::optional<unsigned long> temporaryWriter(std::string_view name, std::string_view base);

}  // namespace tavrin
