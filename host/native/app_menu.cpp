#include "host/native/app_menu.hpp"

#include <string>

#include "host/native/app_config.hpp"

namespace tavrin {

namespace {

MenuRow item(std::string_view label, std::string_view id, std::string_view accelerator = {}) {
    return {MenuRow::Kind::Command, label, id, accelerator, StandardItem::None};
}
MenuRow separator() { return {MenuRow::Kind::Separator, {}, {}, {}, StandardItem::None}; }
MenuRow standard(StandardItem which, std::string_view label) {
    return {MenuRow::Kind::Standard, label, {}, {}, which};
}

}  // namespace

const std::vector<Menu>& applicationMenu() {
    static const std::string about = "About " + std::string(app_config::kProductName);
    static const std::vector<Menu> menus = {
        {"File",
         {item("New", "file-new", "CmdOrCtrl+N"),
          item("New from Template…", "file-new-template"),
          item("Open…", "file-open", "CmdOrCtrl+O"),
          item("Open Recent…", "file-open-recent"),
          separator(),
          item("Save", "file-save", "CmdOrCtrl+S"),
          item("Save As…", "file-save-as", "CmdOrCtrl+Shift+S"),
          separator(),
          item("Export PNG…", "file-export-png"),
          item("Export SVG…", "file-export-svg"),
          item("Export PDF…", "file-export-pdf"),
          item("Print…", "file-print", "CmdOrCtrl+P"),
          separator(),
          standard(StandardItem::CloseWindow, "Close")}},
        {"Edit",
         {item("Undo", "edit-undo", "CmdOrCtrl+Z"),
          item("Redo", "edit-redo", "CmdOrCtrl+Shift+Z"),
          separator(),
          standard(StandardItem::Cut, "Cut"),
          standard(StandardItem::Copy, "Copy"),
          standard(StandardItem::Paste, "Paste"),
          item("Duplicate", "edit-duplicate", "CmdOrCtrl+D"),
          item("Delete", "edit-delete", "Backspace"),
          standard(StandardItem::SelectAll, "Select All")}},
        {"View",
         {item("Zoom In", "view-zoom-in", "CmdOrCtrl+Plus"),
          item("Zoom Out", "view-zoom-out", "CmdOrCtrl+-"),
          item("Actual Size", "view-zoom-0", "CmdOrCtrl+0"),
          item("Zoom to Fit", "view-zoom-fit", "CmdOrCtrl+1"),
          separator(),
          item("Show Grid", "view-grid"),
          item("Snap to Grid", "view-snap"),
          item("Smart Guides", "view-guides"),
          separator(),
          item("Light Appearance", "view-appearance-light"),
          item("Dark Appearance", "view-appearance-dark"),
          item("System Appearance", "view-appearance-system"),
          separator(),
          item("Theme: Quorrel", "view-palette-quorrel"),
          item("Theme: Warm", "view-palette-warm"),
          item("Theme: Windows", "view-palette-windows"),
          item("Theme: Mac", "view-palette-mac"),
          item("Theme: Pineapple", "view-palette-pineapple"),
          item("Theme: Matrix", "view-palette-matrix"),
          item("Theme: Miami", "view-palette-miami")}},
        {"Insert",
         {item("Rectangle", "insert-rect"),
          item("Rounded Rectangle", "insert-round-rect"),
          item("Ellipse", "insert-ellipse"),
          item("Diamond", "insert-diamond"),
          item("Text", "insert-text"),
          item("Connector", "insert-connector"),
          separator(),
          item("Page", "insert-page")}},
        {"Arrange",
         {item("Bring to Front", "arrange-front", "CmdOrCtrl+Shift+]"),
          item("Send to Back", "arrange-back", "CmdOrCtrl+Shift+["),
          separator(),
          item("Group", "arrange-group", "CmdOrCtrl+G"),
          item("Ungroup", "arrange-ungroup", "CmdOrCtrl+Shift+G"),
          separator(),
          item("Align Left", "arrange-align-left"),
          item("Align Center", "arrange-align-center"),
          item("Align Right", "arrange-align-right"),
          item("Align Top", "arrange-align-top"),
          item("Align Middle", "arrange-align-middle"),
          item("Align Bottom", "arrange-align-bottom"),
          item("Distribute Horizontally", "arrange-distribute-h"),
          item("Distribute Vertically", "arrange-distribute-v"),
          separator(),
          item("Auto-Layout: Top to Bottom", "arrange-layout-tb"),
          item("Auto-Layout: Left to Right", "arrange-layout-lr"),
          item("Auto-Layout: Mind Map", "arrange-layout-mind")}},
        {"Format",
         {item("Bold", "format-bold", "CmdOrCtrl+B"),
          item("Italic", "format-italic", "CmdOrCtrl+I"),
          separator(),
          item("Straight Connector", "format-connector-straight"),
          item("Elbow Connector", "format-connector-elbow"),
          item("Curve Connector", "format-connector-curve")}},
        {"Window",
         {standard(StandardItem::Minimize, "Minimize"),
          standard(StandardItem::Maximize, "Maximize"),
          separator(),
          standard(StandardItem::CloseWindow, "Close")}},
        {"Help",
         {item("Show Tips", "help-tips"),
          item("Corvane Account…", "help-account"),
          item(about, "help-about")}},
    };
    return menus;
}

}  // namespace tavrin
