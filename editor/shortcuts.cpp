#include "editor/shortcuts.hpp"

#include <cctype>

#include "editor/command_table.hpp"

namespace tavrin {
namespace {

struct Chord {
    bool ctrl = false;  // Ctrl or Meta
    bool shift = false;
    std::string_view key;
};

// "CmdOrCtrl+Shift+S": modifiers, then the key; a "+" at the end is the key itself.
Chord parseChord(std::string_view text) {
    Chord c;
    while (true) {
        const std::size_t plus = text.find('+');
        if (plus == std::string_view::npos || plus + 1 == text.size()) break;
        const std::string_view word = text.substr(0, plus);
        if (word == "CmdOrCtrl") c.ctrl = true;
        else if (word == "Shift") c.shift = true;
        text.remove_prefix(plus + 1);
    }
    c.key = text;
    return c;
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Where Shift gives another character ("]" becomes "}"), the key's place decides.
std::string_view codeOf(std::string_view key) {
    if (key == "]") return "BracketRight";
    if (key == "[") return "BracketLeft";
    return {};
}

bool keyMatches(const Chord& c, const KeyEvent& e) {
    if (c.key == "Plus") return e.key == "+" || e.code == "NumpadAdd";  // "+" is shifted on most layouts
    if (c.key.size() == 1 && std::isalpha(static_cast<unsigned char>(c.key[0])))
        return e.key.size() == 1 && lower(e.key[0]) == lower(c.key[0]);
    if (const std::string_view code = codeOf(c.key); !code.empty() && e.code == code) return true;
    return e.key == c.key;
}

}  // namespace

bool chordMatches(std::string_view text, const KeyEvent& e) {
    const Chord c = parseChord(text);
    // Without Ctrl the key is compared exactly and any modifiers may be held: "v" is Ctrl+V too,
    // Backspace acts with Shift, and "V" is not "v".
    if (!c.ctrl) return !c.shift && e.key == c.key;
    if (!(e.ctrl || e.meta)) return false;
    if (c.key != "Plus" && e.shift != c.shift) return false;
    return keyMatches(c, e);
}

ShortcutMatch matchShortcut(const KeyEvent& e, bool hostPresent) {
    const auto acts = [&](const CommandSpec& c) { return !e.targetIsTextField || (hostPresent && c.whileTyping); };
    for (const CommandSpec& c : commandTable()) {
        if (!acts(c)) continue;
        for (const PageKey& k : c.keys)
            if (!(k.withoutHost && hostPresent) && chordMatches(k.chord, e))
                return {std::string(c.id), k.suppressDefault};
    }
    if (!hostPresent) return {};
    for (const CommandSpec& c : commandTable())
        if (acts(c) && !c.accelerator.empty() && chordMatches(c.accelerator, e)) return {std::string(c.id), true};
    return {};
}

}  // namespace tavrin
