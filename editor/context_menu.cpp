/*
 * Builds the canvas menu from a fixed table, taking each label and enabled state from the command
 * table. It also places the menu so that it stays inside the window.
 */
#include "editor/context_menu.hpp"

#include <algorithm>

#include "editor/command_table.hpp"

namespace tavrin {

std::vector<ContextMenuEntry> contextMenuEntries(const EditorState& s) {
    // Entry id, hint and command; label and enabled state are the command's. An empty id is a
    // separator.
    static constexpr struct {
        std::string_view id, hint, command;
    } kEntries[] = {
        {"cut-front", "", "arrange-front"},       {"cut-back", "", "arrange-back"},       {"", "", ""},
        {"cut-dup", "\u2318D", "edit-duplicate"}, {"cut-del", "", "edit-delete"},         {"", "", ""},
        {"cut-group", "", "arrange-group"},       {"cut-ungroup", "", "arrange-ungroup"},
    };
    std::vector<ContextMenuEntry> out;
    for (const auto& e : kEntries) {
        // An empty command marks a separator, and a command that findCommand cannot find also
        // becomes a separator.
        const CommandSpec* c = e.command.empty() ? nullptr : findCommand(e.command);
        if (!c) {
            out.push_back({"", "", "", "", false});
            continue;
        }
        out.push_back({e.id, c->label, e.hint, c->id, commandEnabled(*c, s)});
    }
    return out;
}

Point contextMenuPosition(Point pointer, double menuWidth, double menuHeight, double windowWidth, double windowHeight) {
    // A 196-wide menu at x 950 in a 1000-wide window gives max(8, 1000-196-8) = 796, then min(950,
    // 796) = 796. In a window narrower than the menu, the max holds it at 8. The min never moves a
    // pointer that sits near the left or top.
    return {std::min(pointer.x, std::max(kContextMenuEdge, windowWidth - menuWidth - kContextMenuEdge)),
            std::min(pointer.y, std::max(kContextMenuEdge, windowHeight - menuHeight - kContextMenuEdge))};
}

}  // namespace tavrin
