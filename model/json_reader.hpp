#pragma once
// A pull reader over strict JSON text, accepting exactly what a browser's JSON.parse accepts.
//
// The caller walks the values it cares about and skips the rest; nothing builds a tree, so
// reading costs no more memory than the records it produces, and skipping is a loop with an
// explicit stack: any nesting depth that fits in the text is read without recursion.
//
// Conventions that match JSON.parse: whitespace is space, tab, line feed and carriage return;
// numbers round correctly to the nearest double and may overflow to infinity (1e400); a "\ud800"
// escape without its pair is kept as the three-byte form of that code unit; in an object a later
// duplicate member simply arrives later, so a caller that assigns as it goes lets the later win.
//
// Errors are sticky: after the first one every call returns at once and failed() is true. The
// text is expected to be valid UTF-8 (decodeUtf8 makes it so).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

class JsonReader {
public:
    enum class Kind { Null, Boolean, Number, String, Array, Object, Invalid };

    explicit JsonReader(std::string_view text) : text_(text) {}

    bool failed() const noexcept { return failed_; }

    // The byte offset the reader has reached: after a failure, at or just past the character
    // that stopped it; after peek(), the start of the next value. For line and column messages.
    std::size_t offset() const noexcept { return pos_; }

    // The kind of the next value, without consuming it.
    Kind peek();

    // Each reader consumes the next value. When it is of another kind the value is skipped and
    // nothing (or false) is returned.
    std::optional<std::string> text();
    std::optional<double> number();
    std::optional<bool> boolean();
    void skip();

    // Calls member(key) for each member of an object; member must consume the value. The key
    // is valid only until member reads further (a nested object reuses its storage), so compare
    // it before reading. Returns false, having skipped the value, when the next value is not an
    // object.
    template <class F>
    bool object(F&& member) {
        if (peek() != Kind::Object) {
            skip();
            return false;
        }
        ++pos_;
        if (skipSpaceAndCheck('}')) return true;
        while (!failed_) {
            if (!readKey()) return true;
            member(std::string_view(key_));
            if (failed_) return true;
            if (!nextOrClose('}')) return true;
        }
        return true;
    }

    // Calls element(index) for each element of an array; element must consume the value.
    // Returns false, having skipped the value, when the next value is not an array.
    template <class F>
    bool array(F&& element) {
        if (peek() != Kind::Array) {
            skip();
            return false;
        }
        ++pos_;
        if (skipSpaceAndCheck(']')) return true;
        for (std::size_t i = 0; !failed_; ++i) {
            element(i);
            if (failed_) return true;
            if (!nextOrClose(']')) return true;
        }
        return true;
    }

    // After the top-level value: only whitespace may follow. False when the text is not valid
    // JSON as a whole.
    bool finish();

private:
    void fail() { failed_ = true; }
    void skipSpace();
    bool skipSpaceAndCheck(char close);
    bool nextOrClose(char close);
    bool readKey();
    bool readString(std::string& out);
    bool scanNumber(double* value);
    bool literal(std::string_view word);

    std::string_view text_;
    std::size_t pos_ = 0;
    bool failed_ = false;
    std::string key_;
};

}  // namespace tavrin
