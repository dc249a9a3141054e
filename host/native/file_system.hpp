#pragma once
// The few questions the host asks the file system about a path given as UTF-8 text, one
// implementation per platform (file_system_posix.cpp, win32/file_system_win32.cpp). On Windows a
// narrow path would be read in the local code page, so every path passes through fsPath and
// pathText instead of std::filesystem::path's own conversions.

#include <filesystem>
#include <optional>
#include <string>

namespace tavrin {

// The path as the standard library holds it, and back, without losing a character on the way.
std::filesystem::path fsPath(const std::string& utf8);
std::string pathText(const std::filesystem::path& path);

// The separators of a path on this platform: "/" here; "\" and "/" on Windows.
constexpr bool isPathSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

struct FileFacts {
    double mtimeMs = 0;  // milliseconds since 1970, with the system's fraction of a millisecond
    long long size = 0;
};

// The file's modification time and size, a link followed; nothing when the path cannot be
// examined or its time lies before 1970.
std::optional<FileFacts> fileFacts(const std::string& path);

// Removes the file, never a folder; any failure (a missing file included) is ignored.
void removeFileQuietly(const std::string& path);

// The environment variable's value when it is set and valid UTF-8.
std::optional<std::string> environmentText(const char* name);

}  // namespace tavrin
