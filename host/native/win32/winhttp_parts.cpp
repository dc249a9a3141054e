/*
 * Opens a WinHTTP session with proxy, timeout and TLS settings, turns a WinHTTP error code into a
 * short reason, reads a numeric response header, and splits an https address into host, port and
 * path. Each function stands alone and keeps no state between calls. The session handle returned
 * belongs to the caller, who closes it, for instance by handing it to a WinHttpHandle.
 */
#include "host/native/win32/winhttp_parts.hpp"

#include "host/native/win32/wide_text.hpp"

namespace tavrin::win32 {

HINTERNET openWinHttpSession(const wchar_t* agent, int connectMs, int waitMs) {
    HINTERNET session =
        ::WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    // Before Windows 8.1 (and on wine) the automatic proxy is unknown; the configured one serves.
    if (!session)
        session =
            ::WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session) return nullptr;
    ::WinHttpSetTimeouts(session, connectMs, connectMs, waitMs, waitMs);
    // The mask asks for TLS 1.2 or 1.3 together; every older protocol is left out of it.
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    // Systems without TLS 1.3 refuse the pair; TLS 1.2 alone then.
    if (!::WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols)) {
        protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
        ::WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
    }
    return session;
}

std::string winHttpFailureReason(unsigned long error) {
    switch (error) {
        case ERROR_WINHTTP_CANNOT_CONNECT: return "the connection could not be made";
        case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "the server's name was not found";
        case ERROR_WINHTTP_CONNECTION_ERROR: return "the connection was closed";
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        // Every certificate and secure-channel error gives this one sentence; a code not listed
        // here, such as 12345, gives "WinHTTP error 12345".
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR: return "its certificate is not trusted";
        default: return "WinHTTP error " + std::to_string(error);
    }
}

DWORD winHttpNumberHeader(HINTERNET request, DWORD which, DWORD fallback) {
    DWORD value = 0;
    DWORD size = sizeof value;
    // WINHTTP_QUERY_FLAG_NUMBER makes WinHTTP write the header as a DWORD into value, and size
    // tells it that the buffer holds that many bytes. A missing header, such as a response without
    // Content-Length, makes the call fail, so fallback is returned.
    if (!::WinHttpQueryHeaders(request, which | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &value, &size,
                               WINHTTP_NO_HEADER_INDEX))
        return fallback;
    return value;
}

std::optional<HttpsTarget> httpsTargetOf(const std::string& url) {
    const std::wstring wide = widen(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A non-zero length with a null pointer asks WinHttpCrackUrl to point into `wide` rather than
    // copy. The host and path are therefore copied out below, while `wide` still lives.
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    // Only https with a non-empty host passes; http, a malformed address or an empty host give
    // nothing. A URL length of 0 means the string is null-terminated.
    if (!::WinHttpCrackUrl(wide.c_str(), 0, 0, &parts) || parts.nScheme != INTERNET_SCHEME_HTTPS ||
        parts.dwHostNameLength == 0)
        return std::nullopt;
    // nPort is the scheme's default port (443 for https) when the address names none.
    HttpsTarget target{std::wstring(parts.lpszHostName, parts.dwHostNameLength), parts.nPort,
                       std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength)};
    target.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.path.empty()) target.path = L"/";
    return target;
}

}  // namespace tavrin::win32
