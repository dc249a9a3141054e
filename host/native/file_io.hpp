#pragma once
// Whole-file reads and crash-safe replacement of a file's content, with failures described the
// way the operating system describes them.

#include <string>
#include <string_view>

#include "model/result.hpp"

namespace tavrin {

// The system's message for err followed by " (os error N)".
std::string osErrorText(int err);

// The whole content of the file at path; the failure is osErrorText of the failed call.
Result<std::string> readWholeFile(const std::string& path);

// Replaces the whole content of the file at path (creating it when missing) with bytes. The
// bytes go to a temporary file in the same folder, which is flushed to disk and then renamed
// over the target, so a crash or a full disk never leaves the target truncated or half-written:
// a reader sees either the old content or the new. The temporary's name starts with ".~" so file
// sync clients leave it alone. An existing target keeps its permission bits; a link is followed
// and the file it points at is replaced. The failure is osErrorText of the failed call, and no
// temporary file is left behind.
Result<bool> replaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace tavrin
