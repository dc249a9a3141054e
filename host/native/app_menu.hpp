#pragma once
// The application menu as data: eight menus of command items, separators and the platform's
// standard items. A window backend builds its native menu from this table and forwards the id of
// every chosen command item to the page as an app-menu event; it never interprets an id itself.

#include <string_view>
#include <vector>

namespace tavrin {

// What a standard item does is the platform's; these are the ones the menu carries.
enum class StandardItem { None, Cut, Copy, Paste, SelectAll, Minimize, Maximize, CloseWindow };

struct MenuRow {
    enum class Kind { Command, Separator, Standard };
    Kind kind = Kind::Command;
    std::string_view label;        // empty for a separator
    std::string_view id;           // command items only
    std::string_view accelerator;  // "CmdOrCtrl+Shift+S" style; empty when none
    StandardItem standard = StandardItem::None;
};

struct Menu {
    std::string_view label;
    std::vector<MenuRow> rows;
};

// File, Edit, View, Insert, Arrange, Format, Window, Help, in that order.
const std::vector<Menu>& applicationMenu();

}  // namespace tavrin
