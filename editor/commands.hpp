#pragma once
// The editing and view commands, by menu item id. Each checks its precondition and silently
// does nothing when it is not met. Ids of commands that other parts of the program own (files,
// export, templates, layout, appearance, tips, account, About) are answered "not mine" so the
// page can run them; unknown ids are ignored.

#include <string_view>

#include "editor/editor_state.hpp"

namespace tavrin {

enum class CommandOutcome {
    Ran,      // the core ran it (which may have changed nothing)
    NotMine,  // a known id that the page handles
    Unknown,  // not a command id: ignored
};

CommandOutcome runCommand(EditorState& s, std::string_view id);

// The commands themselves, also reached from shortcuts, the right-click menu and the toolbar.
void duplicateSelection(EditorState& s);
void deleteSelection(EditorState& s);
void bringToFront(EditorState& s);
void sendToBack(EditorState& s);
void groupSelection(EditorState& s);
void ungroupSelection(EditorState& s);
void alignSelection(EditorState& s, std::string_view mode);
void distributeSelection(EditorState& s, std::string_view mode);
void toggleBold(EditorState& s);
void toggleItalic(EditorState& s);
void setConnectorKind(EditorState& s, std::string_view kind);
void addPage(EditorState& s);
void selectAll(EditorState& s);
void toggleGrid(EditorState& s);
void toggleSnap(EditorState& s);
void toggleGuides(EditorState& s);

}  // namespace tavrin
