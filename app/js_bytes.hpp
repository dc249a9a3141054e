#pragma once
// Bytes across the boundary with JavaScript in one memory copy each way. embind's own string
// conversions walk the text character by character, several times slower on a big document.

#include <emscripten/val.h>

#include <string>
#include <vector>

namespace tavrin {

// A new Uint8Array holding a copy of bytes.
inline emscripten::val bytesToJs(const std::string& bytes) {
    return emscripten::val(
               emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())))
        .call<emscripten::val>("slice");
}

// The contents of a Uint8Array (or any array of byte values).
inline std::string bytesFromJs(const emscripten::val& bytes) {
    const std::vector<unsigned char> copy = emscripten::convertJSArrayToNumberVector<unsigned char>(bytes);
    return std::string(reinterpret_cast<const char*>(copy.data()), copy.size());
}

}  // namespace tavrin
