#pragma once
// Whole-file reads and crash-safe replacement of a file's content, with failures described the
// way the operating system describes them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/result.hpp"

namespace tavrin {

// The system's message for err followed by " (os error N)".
std::string osErrorText(int err);

// The whole content of the file at path when it holds at most limit bytes, and nothing when it
// holds more. The file is read in steps that stop at the limit, so a device or a pipe that never
// ends, or a huge sparse file, costs at most limit bytes of memory; a regular file whose size is
// already over the limit is not read at all. The failure is osErrorText of the failed call.
Result<std::optional<std::string>> readFileUpTo(const std::string& path, std::size_t limit);

// The whole content of the file at path, without a bound: for the program's own small files.
Result<std::string> readWholeFile(const std::string& path);

// Replaces the whole content of the file at path (creating it when missing) with bytes. The
// bytes go to a temporary file in the same folder, which is flushed to disk and then renamed
// over the target, so a crash or a full disk never leaves the target truncated or half-written:
// a reader sees either the old content or the new. The temporary's name starts with ".~" so file
// sync clients leave it alone.
//
// Only a regular file or a missing name is written: a link to a regular file is followed and the
// file it points at is replaced (the link stays); a folder, a named pipe, a device, a socket or
// a link to nothing is refused and left as it was, since the rename would put a plain file in
// its place. An existing target keeps its permission bits, and its owner and group as far as the
// process may set them (root saving over a user's file leaves it the user's).
//
// After a successful write, temporaries of the same target left by writers that died mid-write
// are removed. The failure is osErrorText of the failed call or the reason for a refusal, and no
// temporary file of this call is left behind.
Result<bool> replaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace tavrin
