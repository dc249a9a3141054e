// The per-user data folder on Windows: the roaming application data folder joined with the
// program's identifier, as recent_files.hpp declares it.
#include <shlobj.h>
#include <windows.h>

#include "host/native/app_config.hpp"
#include "host/native/recent_files.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin {

Result<std::string> appDataFolder() {
    using R = Result<std::string>;
    wchar_t* roaming = nullptr;
    const HRESULT found = ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming);
    if (FAILED(found)) {
        ::CoTaskMemFree(roaming);
        return R::failure(win32::systemErrorText(static_cast<unsigned long>(found)));
    }
    const std::wstring folder = std::wstring(roaming) + L"\\" + win32::widen(app_config::kIdentifier);
    ::CoTaskMemFree(roaming);
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return R::failure(win32::systemErrorText(::GetLastError()));
    return R::success(win32::narrow(folder));
}

}  // namespace tavrin
