#pragma once
// The name the page sends to the account service so the user can tell their computers apart.
// Windows takes the COMPUTERNAME variable (win32/device_name_win32.cpp); Linux takes the host name
// in its place (device_name_posix.cpp), with the same cut and the same fallback.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

inline constexpr std::size_t kMaxDeviceNameChars = 80;
inline constexpr std::string_view kFallbackDeviceName = "Windows PC";

// The name made from the system's raw value: its first 80 characters, or the fallback when there
// is no value, it is empty, or it is not valid UTF-8.
std::string deviceNameFrom(const std::optional<std::string>& raw);

// This computer's name: COMPUTERNAME on Windows, the host name on Linux.
std::string deviceName();

}  // namespace tavrin
