/*
 * Reads minisign public keys and signatures from their text and checks a downloaded file against
 * them with libsodium. Text is split into lines, and each key or signature line is base64-decoded
 * with decodeBase64. Its length and two-byte algorithm tag are checked, and fixed byte ranges are
 * copied into the structs. verifyMinisignFile then needs libsodium started and compares key ids.
 * It checks the Ed25519 signature over either the file's BLAKE2b-512 hash or its whole bytes, and
 * last the global signature over the file signature and trusted comment; the first check that
 * fails decides the message.
 */
#include "host/native/updater/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/native/file_io.hpp"

namespace tavrin {

namespace {

// Prefixes that the first and third lines of a signature file must start with; the trusted
// comment's text is whatever follows kTrusted.
constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";
constexpr std::string_view kBadKey = "The update key is not a minisign public key.";
constexpr std::string_view kBadSignature = "The update's signature is not a minisign signature.";

// The lines of a text, without their ends ("\n" or "\r\n"); a last empty line is dropped.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    // The views point into text, so the caller's text must outlive them. A trailing "\n" leaves
    // text empty and ends the loop, so "a\nb\n" gives two lines, while an empty line in the middle
    // is kept.
    while (!text.empty()) {
        const auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// sodium_init returns 0 when it starts libsodium and 1 when it already had, and both count as
// ready; the function-local static makes the call happen once, on first use.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Copies exactly N bytes, so bytes must hold at least N; every caller passes a substring or value
// whose length an earlier size check fixed.
template <std::size_t N>
void copyTo(std::array<std::uint8_t, N>& out, std::string_view bytes) {
    std::memcpy(out.data(), bytes.data(), N);
}

}  // namespace

Result<std::string> decodeBase64(std::string_view text) {
    using R = Result<std::string>;
    // Every 4 base64 characters give at most 3 bytes, so text.size() / 4 * 3 plus 3 spare bytes is
    // always room enough; for example 8 characters get 9 bytes, and out is then cut to the decoded
    // length.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Decoding can stop early at a character outside the alphabet; requiring end to reach the
    // text's end makes that a failure instead of a silently shorter result.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return R::failure("not base64 text");
    out.resize(length);
    return R::success(std::move(out));
}

Result<MinisignPublicKey> readMinisignPublicKey(std::string_view text) {
    using R = Result<MinisignPublicKey>;
    auto lines = linesOf(text);
    // A key file's untrusted comment line is dropped, so both the two-line file and its key line
    // alone come down to one line; anything else, including empty text, is refused.
    if (lines.size() == 2 && lines[0].starts_with(kUntrusted)) lines.erase(lines.begin());
    if (lines.size() != 1) return R::failure(std::string(kBadKey));
    const auto bytes = decodeBase64(lines[0]);
    // 42 bytes are the "Ed" tag, the 8-byte key id at 2..9 and the 32-byte key at 10..41, which
    // the copies below take.
    if (!bytes.ok() || bytes.value().size() != 42 || !bytes.value().starts_with("Ed"))
        return R::failure(std::string(kBadKey));
    MinisignPublicKey key;
    copyTo(key.keyId, std::string_view(bytes.value()).substr(2, 8));
    copyTo(key.key, std::string_view(bytes.value()).substr(10, 32));
    return R::success(key);
}

Result<MinisignSignature> readMinisignSignature(std::string_view text) {
    using R = Result<MinisignSignature>;
    const auto lines = linesOf(text);
    // Exactly four lines, so a file with extra lines is refused rather than read in part.
    if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
        return R::failure(std::string(kBadSignature));
    const auto signature = decodeBase64(lines[1]);
    const auto global = decodeBase64(lines[3]);
    // 74 bytes are the two-byte algorithm tag, the 8-byte key id at 2..9 and the 64-byte signature
    // at 10..73; the global signature line decodes to its 64 bytes alone.
    if (!signature.ok() || signature.value().size() != 74 || !global.ok() || global.value().size() != 64)
        return R::failure(std::string(kBadSignature));
    const std::string_view sig = signature.value();
    MinisignSignature out;
    if (sig.starts_with("ED")) out.prehashed = true;
    else if (sig.starts_with("Ed")) out.prehashed = false;
    else return R::failure("The update's signature uses an algorithm this program does not know.");
    copyTo(out.keyId, sig.substr(2, 8));
    copyTo(out.signature, sig.substr(10, 64));
    // Copied into a string because the lines are views into text, which the returned signature
    // must not depend on.
    out.trustedComment = std::string(lines[2].substr(kTrusted.size()));
    copyTo(out.globalSignature, global.value());
    return R::success(std::move(out));
}

namespace {

// BLAKE2b-512 of the whole file, read in steps.
Result<std::array<std::uint8_t, 64>> fileHash(const std::string& path) {
    using R = Result<std::array<std::uint8_t, 64>>;
    // The path is UTF-8; Windows would read a narrow one in the local code page.
    std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    // A file that cannot be opened, such as a missing path, fails here before any hashing.
    if (!in) return R::failure("Could not read the downloaded update.");
    crypto_generichash_state state;
    // No key and a 64-byte output make this BLAKE2b-512, the hash an "ED" signature covers.
    crypto_generichash_init(&state, nullptr, 0, 64);
    std::vector<char> buffer(1 << 16);
    // Each read takes up to 64 KiB; the last one usually comes back short and sets eof and fail,
    // but its gcount bytes are still hashed before the loop ends.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto n = in.gcount();
        if (n > 0)
            crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                      static_cast<unsigned long long>(n));
    }
    // End of file also stops the loop, so only bad(), a real read error, turns the hash into a
    // failure.
    if (in.bad()) return R::failure("Could not read the downloaded update.");
    std::array<std::uint8_t, 64> hash{};
    crypto_generichash_final(&state, hash.data(), hash.size());
    return R::success(hash);
}

// Ed25519 check of signature over message with the 32-byte public key; libsodium returns 0 only
// when the signature holds.
bool verifies(const std::array<std::uint8_t, 64>& signature, std::string_view message, const MinisignPublicKey& key) {
    return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size(), key.key.data()) == 0;
}

}  // namespace

Result<bool> verifyMinisignFile(const MinisignPublicKey& key, const MinisignSignature& signature,
                                const std::string& path, std::size_t maxLegacyBytes) {
    using R = Result<bool>;
    // The checks run in a fixed order and the first failure is returned: libsodium ready, key ids
    // equal, file signature, then global signature.
    if (!sodiumReady()) return R::failure("The signature check could not start.");
    if (signature.keyId != key.keyId)
        return R::failure("The update was signed with a key this program does not trust.");
    bool fileSigned = false;
    if (signature.prehashed) {
        const auto hash = fileHash(path);
        if (!hash.ok()) return R::failure(hash.message());
        fileSigned = verifies(signature.signature, {reinterpret_cast<const char*>(hash.value().data()), 64}, key);
    } else {
        // The legacy form signs the raw bytes, so the whole file is read, bounded by
        // maxLegacyBytes; a failed read and an empty optional value both end with the same
        // message.
        const auto bytes = readFileUpTo(path, maxLegacyBytes);
        if (!bytes.ok() || !bytes.value()) return R::failure("Could not read the downloaded update.");
        fileSigned = verifies(signature.signature, *bytes.value(), key);
    }
    if (!fileSigned) return R::failure("The downloaded update does not match its signature.");
    // The global signature covers the 64 raw signature bytes followed by the trusted comment's
    // text without its prefix, so changing either the comment or the file signature breaks it.
    std::string global(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
    global += signature.trustedComment;
    if (!verifies(signature.globalSignature, global, key))
        return R::failure("The update's trusted comment does not match its signature.");
    return R::success(true);
}

}  // namespace tavrin
