#include "account/native/device_name.hpp"

#include <unistd.h>

#include <array>

#include "model/code_points.hpp"
#include "model/utf8_decode.hpp"

namespace tavrin {

std::string deviceNameFrom(const std::optional<std::string>& raw) {
    if (!raw || raw->empty() || !isValidUtf8(*raw)) return std::string(kFallbackDeviceName);
    std::size_t i = 0, len = 0, count = 0;
    for (; i < raw->size() && count < kMaxDeviceNameChars; i += len, ++count) codePointAt(*raw, i, len);
    return raw->substr(0, i);
}

std::string deviceName() {
    // HOST_NAME_MAX is 64 on Linux; a longer name would be cut by the system without a NUL.
    std::array<char, 256> buffer{};
    if (::gethostname(buffer.data(), buffer.size() - 1) != 0) return deviceNameFrom(std::nullopt);
    return deviceNameFrom(std::string(buffer.data()));
}

}  // namespace tavrin
