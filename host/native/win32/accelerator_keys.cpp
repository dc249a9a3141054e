/*
 * Turns an accelerator such as "CmdOrCtrl+Shift+S" into ACCEL-style flags, a virtual-key code and
 * the text a menu shows. acceleratorKey strips modifier words from the front, one "+" at a time,
 * adding a flag and a text prefix for each. It then hands what is left to keyOf, which looks the
 * key up in a short named table or accepts a single letter or digit. An unknown modifier or key
 * gives nothing.
 */
#include "host/native/win32/accelerator_keys.hpp"

#include <windows.h>

#include <cctype>
#include <utility>

namespace tavrin::win32 {

namespace {

// The virtual key and its name on the menu for the key part of an accelerator.
std::optional<std::pair<unsigned short, std::string>> keyOf(std::string_view key) {
    // Each row holds the key as accelerators spell it, its virtual key and the menu's name for it,
    // so "Delete" is shown as "Del".
    static const struct {
        std::string_view name;
        unsigned short vk;
        std::string_view shown;
    } named[] = {
        {"Plus", VK_OEM_PLUS, "Plus"}, {"-", VK_OEM_MINUS, "Minus"},        {"]", VK_OEM_6, "]"},
        {"[", VK_OEM_4, "["},          {"Backspace", VK_BACK, "Backspace"}, {"Delete", VK_DELETE, "Del"},
    };
    for (const auto& n : named)
        if (key == n.name) return std::pair{n.vk, std::string(n.shown)};
    // A letter or digit's virtual key is its uppercase ASCII code, so "s" becomes 'S' for both the
    // key and the text.
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        return std::pair{static_cast<unsigned short>(upper), std::string(1, upper)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<AcceleratorKey> acceleratorKey(std::string_view accelerator) {
    AcceleratorKey out;
    // FVIRTKEY is always set, because key holds a virtual-key code rather than a character.
    out.flags = FVIRTKEY;
    while (true) {
        // "CmdOrCtrl+-" ends in the key "-": a "+" as the last character is never a separator.
        const std::size_t plus = accelerator.find('+');
        // For "CmdOrCtrl+" the "+" is last, so the loop stops and keyOf("CmdOrCtrl+") fails; an
        // empty string has no "+" and fails in keyOf("").
        if (plus == std::string_view::npos || plus + 1 == accelerator.size()) break;
        const std::string_view word = accelerator.substr(0, plus);
        // On Windows, CmdOrCtrl means Ctrl.
        if (word == "CmdOrCtrl" || word == "Ctrl") out.flags |= FCONTROL, out.text += "Ctrl+";
        else if (word == "Shift") out.flags |= FSHIFT, out.text += "Shift+";
        else if (word == "Alt") out.flags |= FALT, out.text += "Alt+";
        else return std::nullopt;
        accelerator.remove_prefix(plus + 1);
    }
    const auto key = keyOf(accelerator);
    if (!key) return std::nullopt;
    out.key = key->first;
    out.text += key->second;
    return out;
}

}  // namespace tavrin::win32
