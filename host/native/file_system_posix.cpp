/*
 * Answers the host's file-system questions on POSIX, where a path's UTF-8 text is already the byte
 * string the system takes, so both conversions pass it through unchanged.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "host/native/file_system.hpp"
#include "model/utf8_decode.hpp"

namespace tavrin {

std::filesystem::path fsPath(const std::string& utf8) { return utf8; }

std::string pathText(const std::filesystem::path& path) { return path.string(); }

std::optional<FileFacts> fileFacts(const std::string& path) {
    struct stat st {};
    // stat follows a link; a time before 1970 has a negative seconds field and gives nothing.
    if (::stat(path.c_str(), &st) != 0 || st.st_mtim.tv_sec < 0) return std::nullopt;
    const double seconds = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
    return FileFacts{seconds * 1000, static_cast<long long>(st.st_size)};
}

void removeFileQuietly(const std::string& path) { ::unlink(path.c_str()); }

std::optional<std::string> environmentText(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !isValidUtf8(value)) return std::nullopt;
    return std::string(value);
}

}  // namespace tavrin
