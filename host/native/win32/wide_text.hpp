#pragma once
// Windows speaks UTF-16 and the rest of the program UTF-8: every call into Windows with a path
// or a text goes through these two, so a file name outside ASCII survives both ways.

#include <string>
#include <string_view>

namespace tavrin::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// Windows' own sentence for a Win32 error code, followed by " (os error N)" as on Linux.
std::string systemErrorText(unsigned long code);

}  // namespace tavrin::win32
