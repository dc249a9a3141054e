/*
 * Holds the application menu as a table built on the first call of applicationMenu and kept for
 * the program's life. Command rows come from item, which copies the label, id and accelerator from
 * the command table and throws when an id is not there. separator and standard build the other two
 * row kinds. The table only describes menus; nothing here acts on a chosen row.
 */
#include "host/native/app_menu.hpp"

#include <stdexcept>
#include <string>

#include "editor/command_table.hpp"

namespace tavrin {

namespace {

// A command item: its label and accelerator are the command table's, so the menu, the page's
// keys and the right-click menu can never disagree about them.
MenuRow item(std::string_view id) {
    const CommandSpec* c = findCommand(id);
    // A misspelt id therefore fails on the first call of applicationMenu as a std::logic_error out
    // of the static's initialization. Because that initialization did not complete, the next call
    // tries it again.
    if (!c) throw std::logic_error("the menu names a command the table lacks: " + std::string(id));
    return {MenuRow::Kind::Command, c->label, c->id, c->accelerator, StandardItem::None};
}
// Separators carry no label, id or accelerator; standard items carry a label but no id, so a
// backend has no command id to forward for them.
MenuRow separator() { return {MenuRow::Kind::Separator, {}, {}, {}, StandardItem::None}; }
MenuRow standard(StandardItem which, std::string_view label) { return {MenuRow::Kind::Standard, label, {}, {}, which}; }

}  // namespace

const std::vector<Menu>& applicationMenu() {
    // A function-local static: it is built once, and concurrent first calls wait for that one
    // initialization. The Close item appears in both File and Window.
    static const std::vector<Menu> menus = {
        {"File",
         {item("file-new"), item("file-new-template"), item("file-open"), item("file-open-recent"), separator(),
          item("file-save"), item("file-save-as"), separator(), item("file-export-png"), item("file-export-svg"),
          item("file-export-pdf"), item("file-print"), separator(), standard(StandardItem::CloseWindow, "Close")}},
        {"Edit",
         {item("edit-undo"), item("edit-redo"), separator(), standard(StandardItem::Cut, "Cut"),
          standard(StandardItem::Copy, "Copy"), standard(StandardItem::Paste, "Paste"), item("edit-duplicate"),
          item("edit-delete"), standard(StandardItem::SelectAll, "Select All")}},
        {"View",
         {item("view-zoom-in"),
          item("view-zoom-out"),
          item("view-zoom-0"),
          item("view-zoom-fit"),
          separator(),
          item("view-grid"),
          item("view-snap"),
          item("view-guides"),
          separator(),
          item("view-appearance-light"),
          item("view-appearance-dark"),
          item("view-appearance-system"),
          separator(),
          item("view-palette-quorrel"),
          item("view-palette-warm"),
          item("view-palette-windows"),
          item("view-palette-mac"),
          item("view-palette-pineapple"),
          item("view-palette-matrix"),
          item("view-palette-miami")}},
        {"Insert",
         {item("insert-rect"), item("insert-round-rect"), item("insert-ellipse"), item("insert-diamond"),
          item("insert-text"), item("insert-connector"), separator(), item("insert-page")}},
        {"Arrange",
         {item("arrange-front"), item("arrange-back"), separator(), item("arrange-group"), item("arrange-ungroup"),
          separator(), item("arrange-align-left"), item("arrange-align-center"), item("arrange-align-right"),
          item("arrange-align-top"), item("arrange-align-middle"), item("arrange-align-bottom"),
          item("arrange-distribute-h"), item("arrange-distribute-v"), separator(), item("arrange-layout-tb"),
          item("arrange-layout-lr"), item("arrange-layout-mind")}},
        {"Format",
         {item("format-bold"), item("format-italic"), separator(), item("format-connector-straight"),
          item("format-connector-elbow"), item("format-connector-curve")}},
        {"Window",
         {standard(StandardItem::Minimize, "Minimize"), standard(StandardItem::Maximize, "Maximize"), separator(),
          standard(StandardItem::CloseWindow, "Close")}},
        {"Help", {item("help-tips"), item("help-account"), item("help-about")}},
    };
    // Returned by reference to the one static vector, so callers may keep the reference.
    return menus;
}

}  // namespace tavrin
