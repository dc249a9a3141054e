#pragma once
// Before a command changes the document or its history, whatever the pointer or the keyboard has
// under way is brought to an end, so that every undo step stays whole and in the order the user
// made it: typing in place is kept as its own step, a drag or a resize that has moved something
// is finished as one step, and a gesture that has made nothing yet (drawing, connecting, the
// marquee, panning) is dropped. The pointer may still be down: its later moves and its release
// then find no gesture and do nothing.

#include "editor/editor_state.hpp"

namespace tavrin {

void settleInteractions(EditorState& s);

}  // namespace tavrin
