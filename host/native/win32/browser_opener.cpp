#include "host/native/win32/browser_opener.hpp"

#include <windows.h>
// shellapi.h relies on windows.h having come first.
#include <shellapi.h>

#include "host/native/addresses.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin::win32 {

bool openWebAddressInBrowser(const std::string& url) {
    if (!isWebAddress(url)) return false;
    // ShellExecute's result is a number above 32 on success, an error code at or below it.
    const auto started = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return started > 32;
}

}  // namespace tavrin::win32
