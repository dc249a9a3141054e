#pragma once
// The paths named on the command line that the page is asked to open.

#include <string>
#include <vector>

namespace tavrin {

// Keeps, in order, each argument that does not begin with "-" and names an existing file or
// folder (a relative one relative to the current folder). Kept arguments are passed on exactly as
// given, not made absolute; an empty argument names nothing.
std::vector<std::string> collectLaunchPaths(const std::vector<std::string>& arguments);

}  // namespace tavrin
