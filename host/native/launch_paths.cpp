#include "host/native/launch_paths.hpp"

#include <sys/stat.h>

namespace tavrin {

std::vector<std::string> collectLaunchPaths(const std::vector<std::string>& arguments) {
    std::vector<std::string> kept;
    for (const auto& argument : arguments) {
        if (argument.empty() || argument.front() == '-') continue;
        struct stat st {};
        if (::stat(argument.c_str(), &st) == 0) kept.push_back(argument);
    }
    return kept;
}

}  // namespace tavrin
