#pragma once
// Menu accelerators as Windows takes them: "CmdOrCtrl+Shift+S" becomes a virtual-key entry of the
// window's accelerator table and the text "Ctrl+Shift+S" shown after the item's label. Kept apart
// from the window code so both can be checked without a window.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::win32 {

struct AcceleratorKey {
    unsigned char flags = 0;  // FVIRTKEY with FCONTROL, FSHIFT, FALT as ACCEL's fVirt holds them
    unsigned short key = 0;   // the virtual-key code
    std::string text;         // what the menu shows, e.g. "Ctrl+Shift+S"
};

// Nothing for an empty or unknown accelerator.
std::optional<AcceleratorKey> acceleratorKey(std::string_view accelerator);

}  // namespace tavrin::win32
