#pragma once
// The running program's own file on Linux, and replacing it: an update is downloaded into a
// temporary file in the program's folder and renamed over the program, so the replacement is one
// atomic step of the file system, and until then (or whenever anything fails) the old program
// stays whole.

#include <string>
#include <vector>

#include "model/result.hpp"

namespace tavrin {

// The path of the running executable, as the system names it now (read at start-up, before an
// update could replace the file).
Result<std::string> runningProgramPath();

// A new, empty, private temporary file beside the program; its path. Fails with a sentence the
// user can act on when the folder cannot be written (no permission).
Result<std::string> makeTemporaryBeside(const std::string& programPath);

// Gives the temporary file the program file's permission bits (and owner and group, as far as
// the process may), flushes it, and renames it over the program. On failure the program file is
// untouched and the temporary file is removed.
Result<bool> replaceProgram(const std::string& temporaryPath, const std::string& programPath);

// The arguments this process was started with, its own name first.
std::vector<std::string> runningArguments();

// Starts the program at path with these arguments (the first is its name), in the current
// folder and environment, as a process of its own.
Result<bool> startProgram(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace tavrin
