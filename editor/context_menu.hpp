#pragma once
// The canvas's right-click menu: its entries for the selection as it is, and where it opens.

#include <string_view>
#include <vector>

#include "editor/editor_state.hpp"
#include "model/geometry_types.hpp"

namespace tavrin {

inline constexpr double kContextMenuMinWidth = 196;
inline constexpr double kContextMenuEdge = 8;

struct ContextMenuEntry {
    std::string_view id;       // empty for a separator
    std::string_view label;    // the command's
    std::string_view hint;     // the shortcut shown beside the label
    std::string_view command;  // the command id the entry runs
    bool enabled = true;       // the command's, for the state as it is
};

std::vector<ContextMenuEntry> contextMenuEntries(const EditorState& s);

// Top-left corner of a menu of the given size opened at the pointer, kept 8 pixels inside the
// window's right and bottom edges but never pushed past 8 pixels from its left and top.
Point contextMenuPosition(Point pointer, double menuWidth, double menuHeight, double windowWidth, double windowHeight);

}  // namespace tavrin
