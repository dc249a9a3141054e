/*
 * Filters command-line arguments down to those naming an existing file or folder, keeping their
 * order and their exact text.
 */
#include "host/native/launch_paths.hpp"

#include <system_error>

#include "host/native/file_system.hpp"

namespace tavrin {

std::vector<std::string> collectLaunchPaths(const std::vector<std::string>& arguments) {
    std::vector<std::string> kept;
    for (const auto& argument : arguments) {
        if (argument.empty() || argument.front() == '-') continue;
        std::error_code ec;
        // When the existence check itself errors, for example on a denied lookup, exists returns
        // false and the argument is dropped instead of failing the call.
        if (std::filesystem::exists(fsPath(argument), ec)) kept.push_back(argument);
    }
    return kept;
}

}  // namespace tavrin
