#pragma once
// Menu accelerators as GTK spells them: "CmdOrCtrl+Shift+S" becomes "<Control><Shift>s". Kept
// apart from the window code so the spelling can be checked without a display.

#include <string>
#include <string_view>

namespace tavrin {

// An empty text for an empty or unknown accelerator.
std::string gtkAcceleratorText(std::string_view accelerator);

}  // namespace tavrin
