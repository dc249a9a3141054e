#include "editor/context_menu.hpp"

#include <algorithm>

namespace tavrin {

std::vector<ContextMenuEntry> contextMenuEntries(std::size_t n) {
    return {
        {"cut-front", "Bring to Front", "", "arrange-front", true},
        {"cut-back", "Send to Back", "", "arrange-back", true},
        {"", "", "", "", false},
        {"cut-dup", "Duplicate", "\u2318D", "edit-duplicate", n > 0},
        {"cut-del", "Delete", "", "edit-delete", n > 0},
        {"", "", "", "", false},
        {"cut-group", "Group", "", "arrange-group", n >= 2},
        {"cut-ungroup", "Ungroup", "", "arrange-ungroup", true},
    };
}

Point contextMenuPosition(Point pointer, double menuWidth, double menuHeight, double windowWidth, double windowHeight) {
    return {std::min(pointer.x, std::max(kContextMenuEdge, windowWidth - menuWidth - kContextMenuEdge)),
            std::min(pointer.y, std::max(kContextMenuEdge, windowHeight - menuHeight - kContextMenuEdge))};
}

}  // namespace tavrin
