/*
 * Windows versions of the host's file helpers. Each takes UTF-8 text, widens it for the
 * wide-character system calls and narrows any text result back. Failures come back as an empty
 * optional or are ignored.
 */
#include <windows.h>

#include <cstdlib>

#include "host/native/file_system.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin {

std::filesystem::path fsPath(const std::string& utf8) { return win32::widen(utf8); }

std::string pathText(const std::filesystem::path& path) { return win32::narrow(path.native()); }

std::optional<FileFacts> fileFacts(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(win32::widen(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    // A FILETIME counts 100-nanosecond steps from 1601; 1970 is 11,644,473,600 seconds later.
    constexpr unsigned long long kStepsTo1970 = 116'444'736'000'000'000ULL;
    const unsigned long long steps = (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                     data.ftLastWriteTime.dwLowDateTime;
    // A write time before 1970 would underflow the unsigned subtraction below, so such a file
    // reports no facts, the same as a missing one.
    if (steps < kStepsTo1970) return std::nullopt;
    const long long size =
        static_cast<long long>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    // Dividing by 10,000 gives milliseconds and keeps the fraction: 2,500,000 steps past 1970 give
    // 250.0.
    return FileFacts{static_cast<double>(steps - kStepsTo1970) / 10'000.0, size};
}

void removeFileQuietly(const std::string& path) { ::DeleteFileW(win32::widen(path).c_str()); }

std::optional<std::string> environmentText(const char* name) {
    const wchar_t* value = ::_wgetenv(win32::widen(name).c_str());
    if (!value) return std::nullopt;
    return win32::narrow(value);
}

}  // namespace tavrin
