// The per-user data folder on Linux, following the XDG rules, as recent_files.hpp declares it.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/native/file_io.hpp"
#include "host/native/recent_files.hpp"

namespace tavrin {

Result<std::string> appDataFolder() {
    namespace fs = std::filesystem;
    fs::path base;
    // A relative XDG_DATA_HOME is to be ignored, as the XDG rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        base = fs::path(home) / ".local" / "share";
    } else {
        return Result<std::string>::failure("Could not find the application data folder: HOME is not set");
    }
    const fs::path folder = base / "com.tavrin.app";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Result<std::string>::failure(osErrorText(ec.value()));
    return Result<std::string>::success(folder.string());
}

}  // namespace tavrin
