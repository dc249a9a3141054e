#pragma once
// The editing commands the core runs. Each checks its precondition and silently does nothing
// when it is not met. They are reached through the command table (command_table.hpp), from the
// menu, the keys, the right-click menu and the toolbar alike.

#include <cstddef>
#include <string_view>

#include "editor/editor_state.hpp"

namespace tavrin {

// Whether at least that many shapes of the current page are selected (ids naming nothing do not
// count). Stops at the count, for the enabled states that are asked at every redraw.
bool shapesSelected(const EditorState& s, std::size_t atLeast);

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
