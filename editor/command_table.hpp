#pragma once
// Every command of the editor, once: its id, label, keys, when it is enabled, who runs it and how.
// The desktop menu takes its labels and accelerators from here, the page's keys are matched
// against it (shortcuts.hpp), the right-click menu and the toolbar read labels and enabled states
// from it, and runCommand dispatches through it. A new command is one new row.

#include <optional>
#include <span>
#include <string_view>

#include "editor/editor_state.hpp"

namespace tavrin {

// The core runs a command itself; the page runs the ones that wait on something or touch what
// only the page has (files, dialogs, export, appearance, account).
enum class CommandOwner { Core, Page };

// One key of the page. The text is spelled as the menu spells accelerators: "CmdOrCtrl+Shift+Z",
// "Delete", "v". With CmdOrCtrl the key needs Ctrl or Meta, Shift must be as written and a letter
// is compared without regard to case; without it the key is compared exactly and acts whatever
// modifiers are held (so "v" is Ctrl+V too, but never "V").
struct PageKey {
    std::string_view chord = {};
    bool suppressDefault = true;
    // Only in a plain browser; inside the desktop program the menu's accelerator has this key.
    bool withoutHost = false;
};

struct CommandSpec {
    std::string_view id = {};
    std::string_view label = {};    // as the menus show it
    std::string_view tooltip = {};  // the toolbar's, for commands that have a button there
    CommandOwner owner = CommandOwner::Core;
    // The desktop menu's accelerator ("CmdOrCtrl+Shift+S"); empty when none. Inside the desktop
    // program the page answers these keys too, after its own.
    std::string_view accelerator = {};
    std::span<const PageKey> keys = {};  // the page's own shortcuts
    // Changes the document or its history: what the pointer or the keyboard has under way is
    // settled first (settle.hpp), so the steps stay in the order the user made them.
    bool changesDocument = false;
    // Its keys still act while a text field of the page has the focus (inside the desktop
    // program): files and the window, never the diagram or its history.
    bool whileTyping = false;
    bool (*enabled)(const EditorState&) = nullptr;  // none: always enabled
    bool (*active)(const EditorState&) = nullptr;   // none: never shown active
    void (*run)(EditorState&) = nullptr;            // the core's commands only
};

std::span<const CommandSpec> commandTable();
const CommandSpec* findCommand(std::string_view id);

bool commandEnabled(const CommandSpec& c, const EditorState& s);
bool commandActive(const CommandSpec& c, const EditorState& s);

enum class CommandOutcome {
    Ran,      // the core ran it (which may have changed nothing)
    NotMine,  // a known id that the page runs
    Unknown,  // not a command id: ignored
};

// Runs the command of that id. Disabled commands run too: each checks its own precondition and
// does nothing when it is not met, as a menu item that is never greyed out expects.
CommandOutcome runCommand(EditorState& s, std::string_view id);

}  // namespace tavrin
