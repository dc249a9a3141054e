#include "account/native/win32/credential_store_win32.hpp"

#include <windows.h>

#include <wincred.h>

#include <cstring>
#include <string>
#include <utility>

#include "host/native/win32/wide_text.hpp"

namespace tavrin {

namespace {

std::wstring targetOf(const SecretAddress& address) {
    return win32::widen(address.service) + L"/" + win32::widen(address.account);
}

std::string storeFailure(DWORD code) { return win32::systemErrorText(code); }

}  // namespace

Result<std::optional<std::string>> CredentialStore::read(const SecretAddress& address) {
    using R = Result<std::optional<std::string>>;
    const std::wstring target = targetOf(address);
    CREDENTIALW* credential = nullptr;
    if (!::CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        const DWORD err = ::GetLastError();
        return err == ERROR_NOT_FOUND ? R::success(std::nullopt) : R::failure(storeFailure(err));
    }
    // The blob is the value's UTF-16 code units (little-endian, as Windows stores them); an odd
    // last byte, which only another program could have written, is not part of any unit.
    std::wstring wide(credential->CredentialBlobSize / sizeof(wchar_t), L'\0');
    if (!wide.empty()) std::memcpy(wide.data(), credential->CredentialBlob, wide.size() * sizeof(wchar_t));
    if (credential->CredentialBlob) ::SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
    ::CredFree(credential);
    std::string value = win32::narrow(wide);
    ::SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
    return R::success(std::move(value));
}

Result<bool> CredentialStore::write(const SecretAddress& address, std::string_view value) {
    std::wstring target = targetOf(address);
    std::wstring userName = win32::widen(address.account);
    std::wstring blob = win32::widen(value);
    const std::size_t blobBytes = blob.size() * sizeof(wchar_t);
    // Windows refuses a larger blob itself, with "The stub received bad data" on Windows 10, but
    // wine's Credential Manager stores any size: checked here so the limit is the same wherever
    // the program runs, in the store's own terms.
    if (blobBytes > kCredentialBlobLimit)
        return Result<bool>::failure(
            "The Windows Credential Manager keeps at most " + std::to_string(kCredentialBlobLimit) +
            " bytes of UTF-16 (" + std::to_string(kCredentialBlobLimit / sizeof(wchar_t)) +
            " code units) in a credential; this value needs " + std::to_string(blobBytes) + " bytes.");
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = userName.data();
    credential.CredentialBlobSize = static_cast<DWORD>(blobBytes);
    credential.CredentialBlob = blob.empty() ? nullptr : reinterpret_cast<BYTE*>(blob.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    // Writing the same target replaces the credential whole, blob included.
    const bool written = ::CredWriteW(&credential, 0);
    const DWORD err = written ? ERROR_SUCCESS : ::GetLastError();
    // The value's copy is wiped before its memory goes back to the heap.
    ::SecureZeroMemory(blob.data(), blobBytes);
    if (!written) return Result<bool>::failure(storeFailure(err));
    return Result<bool>::success(true);
}

Result<bool> CredentialStore::remove(const SecretAddress& address) {
    const std::wstring target = targetOf(address);
    if (!::CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) {
        const DWORD err = ::GetLastError();
        if (err != ERROR_NOT_FOUND) return Result<bool>::failure(storeFailure(err));
    }
    return Result<bool>::success(true);
}

}  // namespace tavrin
