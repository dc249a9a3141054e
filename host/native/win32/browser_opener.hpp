#pragma once
// Shows a web address in the user's default browser.

#include <string>

namespace tavrin::win32 {

// Only http and https addresses are handed to the shell: anything else (a path, a file: address,
// another program's scheme) could start a program or open a file, so it is ignored. False when
// the address was refused or the shell could not start a browser.
bool openWebAddressInBrowser(const std::string& url);

}  // namespace tavrin::win32
