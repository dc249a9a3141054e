/*
 * Implements the pull reader's scanning. peek classifies the next value by its first character.
 * text, number, boolean, object and array consume that value through readString, scanNumber and
 * literal, or hand it to skip when its kind differs. Every error goes through fail, which sets the
 * flag that peek and skip check, so later calls stop at once. scanNumber validates a number before
 * decimalToDouble converts it, so the converter never sees text outside the grammar.
 */
#include "model/json_reader.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace tavrin {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Encodes cp as UTF-8 in one to four bytes chosen by its range; e.g. U+00E9 is below 0x800 and
// gives 0xC3 0xA9.
void appendCodePoint(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {  // lone surrogates land here too, as their three-byte form
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Every power up to 1e22 is exactly representable as a double, so the fast path's single multiply
// or divide is the only rounding.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The double nearest to the decimal number text (already checked against the JSON grammar).
// Short numbers take the exact fast path: an integer below 2^53 times or divided by an exact
// power of ten rounds once, correctly. Everything else goes to strtod, which rounds correctly,
// after the digits are reduced to a bounded form so that pathological texts (a million digits, a
// huge exponent) cost linear time.
double decimalToDouble(std::string_view s) {
    bool negative = false;
    std::size_t i = 0;
    if (s[i] == '-') {
        negative = true;
        ++i;
    }
    std::string digits;           // significant digits, leading zeros dropped
    std::int64_t pointShift = 0;  // value = 0.digits * 10^(pointShift) before the exponent part
    bool seenNonZero = false;
    bool sticky = false;                // a non-zero digit was dropped beyond the kept ones
    constexpr std::size_t kKeep = 800;  // more than any double needs for correct rounding
    // Integer digits: leading zeros are skipped, and each significant digit raises pointShift
    // because it sits left of the point. Past kKeep digits, only whether a non-zero digit was
    // dropped is remembered.
    for (; i < s.size() && isDigit(s[i]); ++i) {
        if (!seenNonZero && s[i] == '0') continue;
        seenNonZero = true;
        ++pointShift;
        if (digits.size() < kKeep) digits += s[i];
        else if (s[i] != '0') sticky = true;
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && isDigit(s[i]); ++i) {
            // Zeros before the first significant fraction digit lower pointShift instead of being
            // stored; e.g. "0.005" gives digits "5" and pointShift -2, so 0.5e-2.
            if (!seenNonZero) {
                if (s[i] == '0') {
                    --pointShift;
                    continue;
                }
                seenNonZero = true;
            }
            if (digits.size() < kKeep) digits += s[i];
            else if (s[i] != '0') sticky = true;
        }
    }
    std::int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (s[i] == '+' || s[i] == '-') expNegative = s[i++] == '-';
        // The exponent stops growing after one billion, so it cannot overflow, and such an
        // exponent is already far past the ±400 cutoffs below.
        for (; i < s.size() && isDigit(s[i]); ++i)
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
        if (expNegative) exponent = -exponent;
    }
    // No significant digit means zero, and the sign is kept, so "-0" reads as negative zero.
    if (digits.empty()) return negative ? -0.0 : 0.0;

    // value = 0.digits * 10^(pointShift + exponent) = digits * 10^(scale)
    const std::int64_t scale = pointShift + exponent - static_cast<std::int64_t>(digits.size());
    // Fast path example: "12.5" has digits "125", pointShift 2 and scale -1, so 125 / 1e1 = 12.5.
    // Fifteen digits stay below 2^53, so m is exact.
    if (digits.size() <= 15 && !sticky && scale >= -22 && scale <= 22) {
        double m = 0;
        for (char c : digits) m = m * 10 + (c - '0');
        const double v = scale >= 0 ? m * kExactPowers[scale] : m / kExactPowers[-scale];
        return negative ? -v : v;
    }
    const std::int64_t decimalExponent = pointShift + exponent;
    // Past 10^400 every double rounds to infinity, and below 10^-400 to zero; the cap also keeps
    // the exponent text short.
    if (decimalExponent > 400) return negative ? -HUGE_VAL : HUGE_VAL;
    if (decimalExponent < -400) return negative ? -0.0 : 0.0;
    // Rebuilds the number as 0.digits e decimalExponent. An appended 1 keeps a dropped non-zero
    // tail visible to strtod, so a near-halfway case still rounds the right way.
    std::string normal = negative ? "-0." : "0.";
    normal += digits;
    if (sticky) normal += '1';
    normal += 'e';
    normal += std::to_string(decimalExponent);
    return std::strtod(normal.c_str(), nullptr);
}

}  // namespace

void JsonReader::skipSpace() {
    while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
}

// Consumes close when it is the next non-space character; called right after an opening bracket to
// accept an empty container.
bool JsonReader::skipSpaceAndCheck(char close) {
    skipSpace();
    if (pos_ < text_.size() && text_[pos_] == close) {
        ++pos_;
        return true;
    }
    return false;
}

// Returns true after a comma and false after the closing bracket. It also returns false, with
// failure, at end of text or on any other character, so callers check failed_ to tell the two
// false cases apart.
bool JsonReader::nextOrClose(char close) {
    skipSpace();
    if (pos_ >= text_.size()) {
        fail();
        return false;
    }
    if (text_[pos_] == ',') {
        ++pos_;
        return true;
    }
    if (text_[pos_] == close) {
        ++pos_;
        return false;
    }
    fail();
    return false;
}

// Reads a quoted name into key_, replacing the previous one, and then requires the colon.
bool JsonReader::readKey() {
    skipSpace();
    if (pos_ >= text_.size() || text_[pos_] != '"') {
        fail();
        return false;
    }
    key_.clear();
    if (!readString(key_)) return false;
    skipSpace();
    if (pos_ >= text_.size() || text_[pos_] != ':') {
        fail();
        return false;
    }
    ++pos_;
    return true;
}

// Only the first character is looked at: 't' or 'f' reports Boolean before the word is checked,
// and literal fails later if the word is misspelled.
JsonReader::Kind JsonReader::peek() {
    if (failed_) return Kind::Invalid;
    skipSpace();
    if (pos_ >= text_.size()) return Kind::Invalid;
    switch (text_[pos_]) {
        case '{': return Kind::Object;
        case '[': return Kind::Array;
        case '"': return Kind::String;
        case 't':
        case 'f': return Kind::Boolean;
        case 'n': return Kind::Null;
        default: return (text_[pos_] == '-' || isDigit(text_[pos_])) ? Kind::Number : Kind::Invalid;
    }
}

// Reads the string at pos_ (opening quote included) into out, decoding escapes.
bool JsonReader::readString(std::string& out) {
    // Skips the opening quote. run marks the start of unescaped bytes, which are copied with one
    // append when an escape or the closing quote is reached.
    ++pos_;
    std::size_t run = pos_;
    while (true) {
        if (pos_ >= text_.size()) {
            fail();
            return false;
        }
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"') break;
        // Raw control characters are not allowed inside a JSON string.
        if (c < 0x20) {
            fail();
            return false;
        }
        if (c != '\\') {
            ++pos_;
            continue;
        }
        out.append(text_.data() + run, pos_ - run);
        if (++pos_ >= text_.size()) {
            fail();
            return false;
        }
        const char e = text_[pos_++];
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                // Value of the four hex digits at at, or -1 when the text ends early or a digit is
                // not hex.
                auto unitAt = [&](std::size_t at) -> int {
                    if (at + 4 > text_.size()) return -1;
                    int v = 0;
                    for (std::size_t k = at; k < at + 4; ++k) {
                        const int h = hexValue(text_[k]);
                        if (h < 0) return -1;
                        v = v * 16 + h;
                    }
                    return v;
                };
                const int unit = unitAt(pos_);
                if (unit < 0) {
                    fail();
                    return false;
                }
                pos_ += 4;
                std::uint32_t cp = static_cast<std::uint32_t>(unit);
                // A high surrogate followed by an escaped low one is one character.
                if (unit >= 0xD800 && unit <= 0xDBFF && pos_ + 1 < text_.size() && text_[pos_] == '\\' &&
                    text_[pos_ + 1] == 'u') {
                    const int low = unitAt(pos_ + 2);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        cp = 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                             (static_cast<std::uint32_t>(low) - 0xDC00);
                        pos_ += 6;
                    }
                }
                appendCodePoint(out, cp);
                break;
            }
            default: fail(); return false;
        }
        // The unescaped run restarts just after the escape.
        run = pos_;
    }
    out.append(text_.data() + run, pos_ - run);
    ++pos_;
    return true;
}

// Checks the number at pos_ against the JSON grammar and, when value is given, converts it.
bool JsonReader::scanNumber(double* value) {
    // Validation only. A leading 0 takes only itself, so in "01" the 1 is left for the caller to
    // reject; a point or an exponent mark needs at least one digit after it.
    const std::size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    // A lone '-' at the end of the text fails here.
    if (pos_ >= text_.size()) return fail(), false;
    if (text_[pos_] == '0') {
        ++pos_;
    } else if (isDigit(text_[pos_])) {
        while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    } else {
        return fail(), false;
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        if (pos_ >= text_.size() || !isDigit(text_[pos_])) return fail(), false;
        while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
        if (pos_ >= text_.size() || !isDigit(text_[pos_])) return fail(), false;
        while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    }
    // value is null when skip is only validating.
    if (value) *value = decimalToDouble(text_.substr(start, pos_ - start));
    return true;
}

bool JsonReader::literal(std::string_view word) {
    // substr clips at the end of the text, so a truncated word compares unequal and fails instead
    // of reading past the text.
    if (text_.substr(pos_, word.size()) != word) return fail(), false;
    pos_ += word.size();
    return true;
}

std::optional<std::string> JsonReader::text() {
    // A value of another kind is skipped, so the reader still ends up after it.
    if (peek() != Kind::String) {
        skip();
        return std::nullopt;
    }
    std::string out;
    if (!readString(out)) return std::nullopt;
    return out;
}

std::optional<double> JsonReader::number() {
    if (peek() != Kind::Number) {
        skip();
        return std::nullopt;
    }
    double v = 0;
    if (!scanNumber(&v)) return std::nullopt;
    return v;
}

std::optional<bool> JsonReader::boolean() {
    if (peek() != Kind::Boolean) {
        skip();
        return std::nullopt;
    }
    // peek has left pos_ on the first letter.
    if (text_[pos_] == 't') return literal("true") ? std::optional<bool>(true) : std::nullopt;
    return literal("false") ? std::optional<bool>(false) : std::nullopt;
}

// Skips one whole value, validating it, with an explicit stack instead of recursion.
void JsonReader::skip() {
    // Each opened container pushes the bracket it owes. A scalar or an empty container is a
    // complete value, after which the inner loop consumes commas and closing brackets.
    std::vector<char> open;  // the closing brackets owed, innermost last
    std::string scratch;
    while (!failed_) {
        // one value
        switch (peek()) {
            case Kind::Invalid: fail(); return;
            case Kind::Null: literal("null"); break;
            case Kind::Boolean: literal(text_[pos_] == 't' ? "true" : "false"); break;
            case Kind::Number: scanNumber(nullptr); break;
            case Kind::String:
                scratch.clear();
                readString(scratch);
                break;
            case Kind::Array:
                // Non-empty array: the next pass of the loop reads its first element.
                ++pos_;
                if (skipSpaceAndCheck(']')) break;
                open.push_back(']');
                continue;
            case Kind::Object:
                ++pos_;
                if (skipSpaceAndCheck('}')) break;
                open.push_back('}');
                // Non-empty object: its first key is read here so that the next pass reads the
                // value.
                if (!readKey()) return;
                continue;
        }
        // after a value: close every container that ends here, then go on with the next one
        while (!failed_ && !open.empty()) {
            // A comma means another value follows in the innermost container, preceded by a key in
            // an object. A closing bracket pops the container and checks the next outer one; e.g.
            // [[1]] pops twice after the 1.
            if (nextOrClose(open.back())) {
                if (open.back() == '}' && !readKey()) return;
                break;
            }
            // nextOrClose also returns false on an error, which must not be taken as a close.
            if (failed_) return;
            open.pop_back();
        }
        // Every container has closed, so exactly one top-level value was consumed.
        if (open.empty()) return;
    }
}

// True only when no error occurred and nothing but whitespace follows the top-level value.
bool JsonReader::finish() {
    if (failed_) return false;
    skipSpace();
    return pos_ == text_.size();
}

}  // namespace tavrin
