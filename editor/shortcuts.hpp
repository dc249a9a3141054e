#pragma once
// The keys of the page, matched against the command table: a key-down event maps to a command id
// and to whether the key's default action is suppressed. The page's own shortcuts are tried
// first, in table order; inside the desktop program the menu's accelerators follow, so a key that
// is both runs its command once, here, and the menu never has to guess what the page did with it.
//
// Keys typed into a text field are the field's: in a browser none acts; inside the desktop
// program only the commands that act while typing (files, zoom) do, so Ctrl+S still saves while
// Ctrl+Z, Ctrl+D or Backspace stay with the field and never reach the diagram.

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
    std::string code = {};           // KeyboardEvent.code: the key's place, for punctuation Shift changes
};

struct ShortcutMatch {
    std::string command;  // a command id; empty when no row matches
    bool suppressDefault = false;
};

// hostPresent: running inside the desktop program, whose menu accelerators the page answers.
ShortcutMatch matchShortcut(const KeyEvent& e, bool hostPresent);

// Whether a key event is the chord spelled as the menu spells accelerators ("CmdOrCtrl+Shift+]").
bool chordMatches(std::string_view chord, const KeyEvent& e);

}  // namespace tavrin
