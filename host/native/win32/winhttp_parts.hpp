#pragma once
// What the program's two WinHTTP clients share: the updater's download and the account's requests
// to the account service. Both speak only https, with Windows' own TLS and certificate store, and
// neither turns off WinHTTP's certificate or host-name checks; their redirect, cookie and time
// rules differ and stay with each client.

#include <windows.h>
#include <winhttp.h>

#include <optional>
#include <string>

namespace tavrin::win32 {

// Closes a WinHTTP handle when it goes out of scope.
struct WinHttpHandle {
    HINTERNET h = nullptr;
    WinHttpHandle() = default;
    explicit WinHttpHandle(HINTERNET handle) : h(handle) {}
    WinHttpHandle(const WinHttpHandle&) = delete;
    WinHttpHandle& operator=(const WinHttpHandle&) = delete;
    ~WinHttpHandle() {
        if (h) ::WinHttpCloseHandle(h);
    }
};

// A session under the system's proxy settings, TLS 1.2 or later, that gives up a connection
// (name resolution included) after connectMs and a silent send or receive after waitMs; nullptr
// when WinHTTP cannot start.
HINTERNET openWinHttpSession(const wchar_t* agent, int connectMs, int waitMs);

// Why a WinHTTP call failed, for a sentence such as "Could not reach the update server: ...":
// the connection, the name, a closed connection, an untrusted certificate, or the error's number.
std::string winHttpFailureReason(unsigned long error);

// A number from the response's headers (status code, content length), or fallback without one.
DWORD winHttpNumberHeader(HINTERNET request, DWORD which, DWORD fallback);

struct HttpsTarget {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path;  // path and query, "/" at least
};

// The host, port and path of an https address; nothing for any other address.
std::optional<HttpsTarget> httpsTargetOf(const std::string& url);

}  // namespace tavrin::win32
