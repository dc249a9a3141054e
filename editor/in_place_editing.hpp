#pragma once
// Typing a shape's text in place: every change is committed at once without recording, so the
// canvas and panels follow the keys; leaving the editor records the whole typing as one step.

#include <string>

#include "editor/editor_state.hpp"

namespace tavrin {

void startEditing(EditorState& s, const std::string& shapeId);
// Replaces the edited shape's text; nothing happens when no shape is being edited.
void editText(EditorState& s, const std::string& text);
// Ends the edit (focus lost, Escape, a press on the canvas), keeping the text typed so far.
void endEditing(EditorState& s);

}  // namespace tavrin
