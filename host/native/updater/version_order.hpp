#pragma once
// Which of two release versions is newer. Versions are MAJOR.MINOR.PATCH with an optional
// pre-release tag after "-" and optional build data after "+", ordered the way semantic
// versioning orders them: numbers compare as numbers, a pre-release comes before its release
// (1.0.0-rc.1 < 1.0.0), pre-release fields compare one by one (numeric ones as numbers and before
// alphanumeric ones, a shorter list first when all else is equal), and build data is ignored.

#include <optional>
#include <string_view>

namespace tavrin {

// Negative, zero or positive as a is older than, the same as or newer than b; nothing when
// either is not a version.
std::optional<int> compareVersions(std::string_view a, std::string_view b);

// Only a well-formed version strictly newer than the running one is an update.
inline bool isNewerVersion(std::string_view offered, std::string_view running) {
    const auto order = compareVersions(offered, running);
    return order && *order > 0;
}

}  // namespace tavrin
