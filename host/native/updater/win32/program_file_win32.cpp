// The program's own file and the update's installer on Windows (program_file.hpp). The download is
// an installer (setup.exe), kept in the user's temporary folder, which only the user can write,
// rather than beside the program, whose folder the user may not be able to write at all.
//
// The installer is started with "/passive": the switch Windows Installer packages and the
// installer bundles built on them take for an unattended install that shows its progress and asks
// nothing, so the user sees the update happen but has no second question to answer after the
// update dialog. The installer replaces the program once this one has ended and starts it again.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "host/native/file_io.hpp"
#include "host/native/updater/program_file.hpp"
#include "host/native/updater/win32/command_line.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin {

using win32::narrow;
using win32::systemErrorText;
using win32::widen;

namespace {

constexpr const wchar_t* kPassive = L"/passive";

std::wstring moduleFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) return path.substr(0, n);
        path.resize(path.size() * 2);  // cut short: the path is longer than the buffer
    }
}

// The file opened for reading, with no other process allowed to write, rename or delete it until
// it is closed (and refused when one has it open for writing now).
struct HeldFile {
    HANDLE h;
    explicit HeldFile(const std::wstring& path)
        : h(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr)) {}
    ~HeldFile() {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
};

}  // namespace

Result<std::string> runningProgramPath() {
    const std::wstring path = moduleFileName();
    if (path.empty()) return Result<std::string>::failure(systemErrorText(::GetLastError()));
    return Result<std::string>::success(narrow(path));
}

Result<std::string> makeDownloadFile(const std::string&) {
    using R = Result<std::string>;
    wchar_t folder[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH) return R::failure("The update cannot be downloaded: no temporary folder.");
    // The installer keeps an .exe name: installers and the system's checks go by it.
    const std::wstring stem =
        std::wstring(folder) + L"tavrin-update-" + std::to_wstring(::GetCurrentProcessId()) + L"-";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring path = stem + std::to_wstring(::GetTickCount64() % 100000 + attempt) + L".exe";
        const HANDLE file =
            ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            return R::success(narrow(path));
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return R::failure("The update cannot be downloaded to " + narrow(folder) + ": " +
                      systemErrorText(::GetLastError()));
}

std::FILE* openDownloadFile(const std::string& path) {
    // "N": not inherited by programs this one starts.
    return ::_wfopen(widen(path).c_str(), L"wbN");
}

void removeDownloadFile(const std::string& path) { ::DeleteFileW(widen(path).c_str()); }

namespace {

// Checks the held file and starts it; the hold ends on return, before any removal.
Result<bool> startHeldInstaller(const std::string& downloadPath, const HeldFileCheck& checkHeld) {
    HeldFile held(widen(downloadPath));
    if (held.h == INVALID_HANDLE_VALUE)
        return Result<bool>::failure("The downloaded installer could not be opened: " +
                                     systemErrorText(::GetLastError()));
    // Never run a file whose signature does not hold now, whatever held before.
    if (const auto genuine = checkHeld(downloadPath); !genuine.ok()) return genuine;
    return startProgram(downloadPath, {downloadPath, narrow(kPassive)});
}

}  // namespace

Result<AfterInstall> installDownload(const std::string& downloadPath, const std::string&,
                                     const HeldFileCheck& checkHeld) {
    if (const auto started = startHeldInstaller(downloadPath, checkHeld); !started.ok()) {
        removeDownloadFile(downloadPath);
        return Result<AfterInstall>::failure(started.message());
    }
    // The running installer keeps its file; the system's clean-up of temporary files removes it.
    return Result<AfterInstall>::success(AfterInstall::endProgram);
}

std::vector<std::string> runningArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!list) return arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(narrow(list[i]));
    ::LocalFree(list);
    return arguments;
}

Result<bool> startProgram(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<std::wstring> wide;
    for (const std::string& a : arguments) wide.push_back(widen(a));
    if (wide.empty()) wide.push_back(widen(path));
    std::wstring line = win32::commandLine(wide);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The program is named apart from the command line, so no search path picks another one.
    if (!::CreateProcessW(widen(path).c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                          nullptr, nullptr, &startup, &process))
        return Result<bool>::failure("The installer could not be started: " + systemErrorText(::GetLastError()));
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return Result<bool>::success(true);
}

}  // namespace tavrin
