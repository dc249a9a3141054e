#pragma once
// Minisign signatures, checked with libsodium's Ed25519.
//
// A public key file is two lines: "untrusted comment: ..." and the base64 of "Ed", the 8-byte
// key id and the 32-byte public key. A signature file is four lines: an untrusted comment; the
// base64 of the algorithm ("ED": Ed25519 over the BLAKE2b-512 hash of the file, or the legacy
// "Ed": over the file itself), the key id and the 64-byte signature; "trusted comment: " and its
// text; and the base64 of the global signature, which signs the file's signature followed by the
// trusted comment's text, so the comment cannot be changed either.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/result.hpp"

namespace tavrin {

struct MinisignPublicKey {
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
    bool prehashed = true;  // "ED"; false for the legacy "Ed"
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 64> signature{};
    std::string trustedComment;  // the text after "trusted comment: "
    std::array<std::uint8_t, 64> globalSignature{};
};

// The text of a public key file (both lines), or its key line alone.
Result<MinisignPublicKey> readMinisignPublicKey(std::string_view text);

// The text of a signature file.
Result<MinisignSignature> readMinisignSignature(std::string_view text);

// Standard base64 (with padding) to bytes; nothing on any character outside the alphabet.
Result<std::string> decodeBase64(std::string_view text);

// Whether the file at path is what key signed in signature: the key ids agree, the signature
// over the file (or its BLAKE2b-512 hash) holds, and so does the global signature over the
// trusted comment. The failure says which of them did not, or why the file could not be read.
// A legacy signature needs the whole file in memory, so it is refused beyond maxLegacyBytes.
Result<bool> verifyMinisignFile(const MinisignPublicKey& key, const MinisignSignature& signature,
                                const std::string& path, std::size_t maxLegacyBytes);

}  // namespace tavrin
