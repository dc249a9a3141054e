// A stand-in installer for the updater's Windows tests: records the arguments it was started with,
// one a line in UTF-8, in a file named after itself with ".args" added, and ends.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/native/win32/wide_text.hpp"

int wmain(int argc, wchar_t** argv) {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    std::string lines;
    for (int i = 1; i < argc; ++i) lines += tavrin::win32::narrow(argv[i]) + "\n";
    // Written aside and renamed, so the test never reads half a file.
    const std::wstring record = self + L".args";
    std::ofstream(std::filesystem::path(record + L".part"), std::ios::binary) << lines;
    ::MoveFileExW((record + L".part").c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING);
    return 0;
}
