/*
 * Ends typing in place first, then takes the gesture and clears it and the guides, and commits
 * only a move or resize as one step from its start.
 */
#include "editor/settle.hpp"

#include "editor/commit.hpp"
#include "editor/in_place_editing.hpp"

namespace tavrin {

void settleInteractions(EditorState& s) {
    endEditing(s);
    // Moved out and reset before committing, so the commit runs with no gesture left under way.
    const Gesture ended = std::move(s.gesture);
    s.gesture = std::monostate{};
    s.guides.clear();
    if (const auto* m = std::get_if<MoveGesture>(&ended)) commitInteraction(s, m->began);
    else if (const auto* z = std::get_if<ResizeGesture>(&ended)) commitInteraction(s, z->began);
}

}  // namespace tavrin
