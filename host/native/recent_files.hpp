#pragma once
// The recent-files list the host keeps in recent-files.json inside the application data folder:
// newest first, at most 12 entries, no two with the same path (compared byte for byte).

#include <string>
#include <string_view>
#include <vector>

#include "model/result.hpp"

namespace tavrin {

struct RecentFile {
    std::string path;  // exactly as it was added
    std::string name;  // recentFileName(path)

    bool operator==(const RecentFile&) const = default;
};

inline constexpr std::size_t kMaxRecentFiles = 12;

// The last name in path, a trailing separator ignored; the whole path when there is none, as for
// the root folder or a path ending in "..".
std::string recentFileName(std::string_view path);

// Reads the file's text: a JSON array whose entries are {"path": .., "name": ..} objects (other
// keys ignored) or [path, name] pairs. A failure says what is wrong and ends with
// " at line L column C", the position of the offending character (both counted from 1).
Result<std::vector<RecentFile>> parseRecentFiles(std::string_view text);

// The list with path added at the front: earlier entries of the same path removed, cut to 12.
std::vector<RecentFile> withRecentFile(std::vector<RecentFile> list, std::string_view path);

// The file's text: indented by two blanks per level, one key per line, path before name,
// non-ASCII written as UTF-8, and no line break after the closing bracket.
std::string recentFilesText(const std::vector<RecentFile>& list);

// The application data folder ($XDG_DATA_HOME, or ~/.local/share, joined with com.tavrin.app),
// created with its parents on every call. The failure is the system's description.
Result<std::string> appDataFolder();

// Where the list lives: the application data folder (created) joined with recent-files.json.
Result<std::string> recentFilesPath();

// The list on disk: empty when there is no file; a failure to read or parse it is returned and
// the file is left as it is.
Result<std::vector<RecentFile>> loadRecentFiles();

// Loads the list, adds path and writes the whole list back; the reply is the list as written.
// Nothing is written when loading fails.
Result<std::vector<RecentFile>> addRecentFile(std::string_view path);

}  // namespace tavrin
