// This computer's name on Linux: the host name (device_name.hpp). Windows takes COMPUTERNAME
// (win32/device_name_win32.cpp).

#include <unistd.h>

#include <array>

#include "account/native/device_name.hpp"

namespace tavrin {

std::string deviceName() {
    // HOST_NAME_MAX is 64 on Linux; a longer name would be cut by the system without a NUL.
    std::array<char, 256> buffer{};
    if (::gethostname(buffer.data(), buffer.size() - 1) != 0) return deviceNameFrom(std::nullopt);
    return deviceNameFrom(std::string(buffer.data()));
}

}  // namespace tavrin
