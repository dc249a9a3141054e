/*
 * Makes the device name: the fallback for missing, empty or invalid UTF-8 input, otherwise the
 * input's leading characters.
 */
#include "account/native/device_name.hpp"

#include "model/code_points.hpp"
#include "model/utf8_decode.hpp"

namespace tavrin {

std::string deviceNameFrom(const std::optional<std::string>& raw) {
    if (!raw || raw->empty() || !isValidUtf8(*raw)) return std::string(kFallbackDeviceName);
    std::size_t i = 0, len = 0, count = 0;
    // Each step moves i by the byte length that codePointAt writes to len, so the cut never splits
    // a character; 90 two-byte characters stop at byte 160.
    for (; i < raw->size() && count < kMaxDeviceNameChars; i += len, ++count) codePointAt(*raw, i, len);
    return raw->substr(0, i);
}

}  // namespace tavrin
