// This computer's name on Windows: the COMPUTERNAME variable (device_name.hpp). Linux takes the
// host name (device_name_posix.cpp).

#include <windows.h>

#include <string>

#include "account/native/device_name.hpp"

namespace tavrin {

namespace {

// The variable as UTF-8, or nothing when it is missing or is not valid UTF-16 (a lone surrogate),
// which deviceNameFrom answers with the fallback name.
std::optional<std::string> computerName() {
    std::wstring value(64, L'\0');
    for (;;) {
        const DWORD n = ::GetEnvironmentVariableW(L"COMPUTERNAME", value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) return std::nullopt;  // missing or empty
        if (n < value.size()) {
            value.resize(n);
            break;
        }
        value.resize(n);  // n is the size needed, its NUL included
    }
    const int size = static_cast<int>(value.size());
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, value.data(), size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::nullopt;
    std::string out(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, value.data(), size, out.data(), bytes, nullptr, nullptr);
    return out;
}

}  // namespace

std::string deviceName() { return deviceNameFrom(computerName()); }

}  // namespace tavrin
