// The Windows side of host/native/file_io.hpp: the same contract on Win32 calls. Paths are UTF-8
// and may use either separator; failures are Windows' own sentences.
#include <windows.h>

#include <cstring>
#include <limits>
#include <vector>

#include "host/native/file_io.hpp"
#include "host/native/temporary_names.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin {

// errno values (a stream's failed write) keep the C library's words.
std::string osErrorText(int err) { return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")"; }

namespace {

using win32::systemErrorText;
using win32::widen;

struct HandleCloser {
    HANDLE handle;
    ~HandleCloser() {
        if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
};

std::string lastErrorText() { return systemErrorText(::GetLastError()); }

}  // namespace

Result<std::optional<std::string>> readFileUpTo(const std::string& path, std::size_t limit) {
    using R = Result<std::optional<std::string>>;
    const HANDLE file = ::CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return R::failure(lastErrorText());
    const HandleCloser closer{file};
    std::string out;
    LARGE_INTEGER size{};
    // Only a disk file's size is known before reading; pipes and devices are read up to the limit.
    if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &size) && size.QuadPart > 0) {
        if (static_cast<unsigned long long>(size.QuadPart) > limit) return R::success(std::nullopt);
        out.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    std::vector<char> buffer(65536);
    while (true) {
        DWORD n = 0;
        if (!::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr)) {
            if (::GetLastError() == ERROR_BROKEN_PIPE) break;  // the writer of a pipe has finished
            return R::failure(lastErrorText());
        }
        if (n == 0) break;
        if (n > limit - out.size()) return R::success(std::nullopt);
        out.append(buffer.data(), n);
    }
    return R::success(std::move(out));
}

Result<std::string> readWholeFile(const std::string& path) {
    auto read = readFileUpTo(path, std::numeric_limits<std::size_t>::max());
    if (!read.ok()) return Result<std::string>::failure(read.message());
    return Result<std::string>::success(std::move(*std::move(read).value()));
}

namespace {

// A process that still runs may be in the middle of its own save of the same file.
bool processRuns(unsigned long pid) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}

// Removes the files in folder that are temporaries of base left by writers that no longer run.
void removeStaleTemporaries(const std::string& folder, const std::string& base) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(widen(folder + ".~*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> stale;
    do {
        const auto writer = temporaryWriter(win32::narrow(found.cFileName), base);
        if (writer && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !processRuns(*writer))
            stale.emplace_back(found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    for (const std::wstring& name : stale) ::DeleteFileW((widen(folder) + name).c_str());
}

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD step = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD n = 0;
        if (!::WriteFile(file, bytes.data(), step, &n, nullptr)) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

// Only a regular file or a missing name is replaced: a folder or a device is refused, since the
// move would put a plain file in its place.
Result<bool> checkTarget(const std::wstring& path, bool& exists) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return Result<bool>::success(true);
        return Result<bool>::failure(systemErrorText(code));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Result<bool>::failure(systemErrorText(ERROR_ACCESS_DENIED));
    if (attributes & FILE_ATTRIBUTE_DEVICE) return Result<bool>::failure("it is a device, not a regular file");
    return Result<bool>::success(true);
}

// The temporary takes the target's place. ReplaceFileW keeps an existing target's attributes and
// security; a new name is a plain move. Both go through to the disk before returning.
bool moveIntoPlace(const std::wstring& temporary, const std::wstring& target, bool exists) {
    if (exists &&
        ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    return ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace

Result<bool> replaceFileContents(const std::string& path, std::string_view bytes) {
    const std::wstring target = widen(path);
    bool exists = false;
    if (auto checked = checkTarget(target, exists); !checked.ok()) return checked;

    const std::size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);

    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = widen(temporaryName(folder, base, ::GetCurrentProcessId()));
        file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) return Result<bool>::failure(lastErrorText());

    auto fail = [&](DWORD code) {
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
        ::DeleteFileW(temporary.c_str());
        return Result<bool>::failure(systemErrorText(code));
    };
    if (!writeAll(file, bytes) || !::FlushFileBuffers(file)) return fail(::GetLastError());
    const BOOL closed = ::CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    if (!closed) return fail(::GetLastError());
    if (!moveIntoPlace(temporary, target, exists)) return fail(::GetLastError());
    removeStaleTemporaries(folder, base);
    return Result<bool>::success(true);
}

}  // namespace tavrin
