#pragma once
// A Windows command line from separate arguments. Windows passes a program one string, which the
// program's C runtime (and CommandLineToArgvW) splits again; this quotes each argument so that it
// comes back exactly as it was, spaces, quotes and backslashes included.

#include <string>
#include <vector>

namespace tavrin::win32 {

std::wstring commandLine(const std::vector<std::wstring>& arguments);

}  // namespace tavrin::win32
