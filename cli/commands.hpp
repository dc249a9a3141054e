#pragma once
// tavrin-cli's commands, callable in-process so that tests see the same exit codes and output
// as a script does.
//
// Exit codes: 0 done; 1 the file was read but refused (its message alone on stderr), or its page
// could not be drawn for an export; 2 the command could not run (bad arguments, a file that
// cannot be read or written).

#include <iosfwd>
#include <string>
#include <vector>

namespace tavrin::cli {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tavrin::cli
