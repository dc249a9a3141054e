#include "editor/shortcuts.hpp"

#include <cctype>

namespace tavrin {

ShortcutMatch matchShortcut(const KeyEvent& e, bool hostPresent) {
    if (e.targetIsTextField) return {};
    const bool ctrl = e.ctrl || e.meta;
    const char letter = e.key.size() == 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(e.key[0]))) : 0;
    if (ctrl) {
        switch (letter) {
            case 'z': return {e.shift ? "edit-redo" : "edit-undo", true};
            case 's': return {e.shift ? "file-save-as" : "file-save", true};
            case 'p':
                if (!hostPresent) return {"file-print", true};
                break;
            case 'o': return {"file-open", true};
            case 'n': return {"file-new", true};
            case 'd': return {"edit-duplicate", true};
            case 'g': return {e.shift ? "arrange-ungroup" : "arrange-group", true};
            case 'a': return {"select-all", true};
            default: break;
        }
    }
    if (e.key == "Delete" || e.key == "Backspace") return {"edit-delete", true};
    if (e.key == "v") return {"tool-select", false};
    if (e.key == "h") return {"tool-pan", false};
    if (e.key == "l") return {"tool-connector", false};
    if (e.key == "t") return {"tool-text", false};
    if (e.key == "Escape") return {"escape", false};
    return {};
}

}  // namespace tavrin
