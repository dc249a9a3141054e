#pragma once
// The keyboard shortcuts of the page, as data: a key-down event maps to an action and to whether
// the key's default action is suppressed. The first matching row acts; "Ctrl" is Ctrl or Meta
// and its letter is compared without regard to case. Keys typed into a text field never act.

#include <string>
#include <string_view>

namespace tavrin {

struct KeyEvent {
    std::string key;  // KeyboardEvent.key
    bool ctrl = false;
    bool meta = false;
    bool shift = false;
    bool alt = false;
    bool targetIsTextField = false;  // an input, a text area or an editable element
};

struct ShortcutMatch {
    // A command id ("edit-undo", "file-save", ...) or one of "select-all", "tool-select",
    // "tool-pan", "tool-connector", "tool-text", "escape"; empty when no row matches.
    std::string action;
    bool suppressDefault = false;
};

// hostPresent: inside the desktop host, Ctrl+P is the host menu's and does nothing here.
ShortcutMatch matchShortcut(const KeyEvent& e, bool hostPresent);

}  // namespace tavrin
