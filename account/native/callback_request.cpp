/*
 * Decides whether one HTTP request text is the sign-in redirect and turns it into an event
 * payload. parseCallbackRequest takes the first line and splits it at Unicode white space,
 * accepting only GET with a path of exactly /callback. It then walks the query's &-separated
 * pieces, form-decoding names and values and keeping the last code, state and error, each cut to
 * kMaxCallbackValueChars. callbackPayloadJson writes the port and whichever of those three are
 * set, and timeoutPayloadJson is the same payload with error set to timeout.
 */
#include "account/native/callback_request.hpp"

#include <cstdint>
#include <vector>

#include "model/code_points.hpp"
#include "model/json_writer.hpp"
#include "model/utf8_decode.hpp"

namespace tavrin {

namespace {

// The request line is split at runs of any Unicode white space, as a hand-typed request may use
// more than one space between its parts.
std::vector<std::string_view> splitAtWhiteSpace(std::string_view line) {
    std::vector<std::string_view> tokens;
    // npos means no token is open: a token opens at the first non-space code point and closes at
    // the next space.
    std::size_t start = std::string_view::npos;
    std::size_t i = 0, len = 0;
    // codePointAt sets len to the byte length of the code point at i, so i always steps whole code
    // points and a multi-byte space is one separator.
    for (; i < line.size(); i += len) {
        const bool space = isUnicodeWhiteSpace(codePointAt(line, i, len));
        if (space && start != std::string_view::npos) {
            tokens.push_back(line.substr(start, i - start));
            start = std::string_view::npos;
        } else if (!space && start == std::string_view::npos) {
            start = i;
        }
    }
    // A token that runs to the end of the line, as in a request with no version, is kept too.
    if (start != std::string_view::npos) tokens.push_back(line.substr(start));
    return tokens;
}

// -1 marks a non-hex character, which makes formDecode copy that % unchanged.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The first max scalar values of valid UTF-8 text.
std::string firstChars(std::string text, std::size_t max) {
    std::size_t i = 0, len = 0, count = 0;
    // Each step counts one scalar value, e.g. with max 512 over 600 ASCII bytes, i stops at 512.
    for (; i < text.size() && count < max; i += len, ++count) codePointAt(text, i, len);
    // Resizing at a code point boundary never splits a UTF-8 sequence.
    text.resize(i);
    return text;
}

std::string_view firstLine(std::string_view text) {
    // Without a newline, find gives npos and substr keeps the whole text; a trailing CR is dropped
    // so CRLF and bare LF lines agree.
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

void appendField(std::string& out, std::string_view name, const std::optional<std::string>& value) {
    // An absent parameter is left out of the payload, while a present but empty one is written as
    // "".
    if (!value) return;
    out += ",\"";
    out += name;
    out += "\":";
    appendJsonString(out, *value);
}

}  // namespace

std::string formDecode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // The decoded byte may be any value, such as a lone %FF, so decodeUtf8 below decides
            // what becomes valid text.
            bytes += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += c;
        }
    }
    return decodeUtf8(bytes, ByteOrderMark::Keep);
}

std::optional<CallbackParams> parseCallbackRequest(std::string_view requestText) {
    const auto tokens = splitAtWhiteSpace(firstLine(requestText));
    // The method must be exactly GET, in upper case, and fewer than two tokens means there is no
    // target.
    if (tokens.size() < 2 || tokens[0] != "GET") return std::nullopt;
    const std::string_view target = tokens[1];
    const std::size_t question = target.find('?');
    // With no ?, question is npos and the whole target is compared, so /callback/ and /x/callback
    // do not match.
    if (target.substr(0, question) != "/callback") return std::nullopt;
    const std::string_view query =
        question == std::string_view::npos ? std::string_view() : target.substr(question + 1);

    CallbackParams params;
    std::size_t start = 0;
    // The <= also visits the piece after the last & and an empty query; an empty piece decodes to
    // an empty name, which matches no slot.
    while (start <= query.size()) {
        // For the last piece find gives npos, which min clamps to the end of the query.
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view piece = query.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        const std::string name = formDecode(piece.substr(0, equals));
        std::optional<std::string>* slot = name == "code"    ? &params.code
                                           : name == "state" ? &params.state
                                           : name == "error" ? &params.error
                                                             : nullptr;
        // A later duplicate overwrites an earlier one, e.g. code=a&code=b reports b; a name
        // without = gets an empty value.
        if (slot) {
            const std::string_view value =
                equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
            *slot = firstChars(formDecode(value), kMaxCallbackValueChars);
        }
        // end + 1 skips the &; after the last piece it exceeds query.size() and ends the loop.
        start = end + 1;
    }
    return params;
}

std::string callbackPayloadJson(int port, const CallbackParams& params) {
    std::string out = "{\"port\":" + std::to_string(port);
    appendField(out, "code", params.code);
    appendField(out, "state", params.state);
    appendField(out, "error", params.error);
    out += '}';
    return out;
}

// error is the only field set, e.g. port 51234 gives {"port":51234,"error":"timeout"}.
std::string timeoutPayloadJson(int port) { return callbackPayloadJson(port, {.error = "timeout"}); }

}  // namespace tavrin
