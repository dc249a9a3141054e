#pragma once
// Bytes and text across the boundary with JavaScript in one memory copy each way. embind's own
// string conversions walk the text character by character, several times slower on a big document.

#include <emscripten/val.h>

#include <string>

namespace tavrin {

// A new Uint8Array holding a copy of bytes.
inline emscripten::val bytesToJs(const std::string& bytes) {
    return emscripten::val(
               emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())))
        .call<emscripten::val>("slice");
}

// The contents of a Uint8Array (or any array of byte values).
inline std::string bytesFromJs(const emscripten::val& bytes) {
    std::string out(bytes["length"].as<std::size_t>(), '\0');
    emscripten::val(emscripten::typed_memory_view(out.size(), reinterpret_cast<unsigned char*>(out.data())))
        .call<void>("set", bytes);
    return out;
}

// A JavaScript string as well-formed UTF-8. Every text argument of the bindings comes through
// here, never through embind's std::string conversion: that one pairs any surrogate with the
// unit after it, so a lone surrogate typed in the page ate the next character. TextEncoder
// writes a lone surrogate as U+FFFD, as reading a file does with a malformed sequence.
// A value that is not a string is refused with a TypeError, as embind's conversion refused it.
inline std::string textFromJs(const emscripten::val& text) {
    if (!text.isString()) {
        emscripten::val::global("TypeError").new_(std::string("expected a string")).throw_();
    }
    static const emscripten::val encoder = emscripten::val::global("TextEncoder").new_();
    return bytesFromJs(encoder.call<emscripten::val>("encode", text));
}

}  // namespace tavrin
