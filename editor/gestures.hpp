#pragma once
// The canvas's pointer, wheel and Space input as a small state machine over EditorState.
// Screen points are relative to the canvas element, in CSS pixels; every geometric test works on
// the page point under them. A gesture commits its intermediate pages without recording and is
// recorded once, when it ends.

#include "editor/editor_state.hpp"

namespace tavrin {

inline constexpr double kSmallestDrawnWidth = 80;
inline constexpr double kSmallestDrawnHeight = 48;
inline constexpr double kSmallestTextWidth = 120;
inline constexpr double kSmallestTextHeight = 36;

// button: 0 is the primary button; others are ignored.
void pointerDown(EditorState& s, Point screen, int button, bool shift);
void pointerMove(EditorState& s, Point screen);
// Pointer up and pointer cancel alike; shift as held at the release.
void pointerUp(EditorState& s, Point screen, bool shift);
// Selects the shape under the point alone and starts editing its text, whatever the tool.
void doubleClick(EditorState& s, Point screen);
// Returns whether the page must suppress the event's default action (zooming does).
bool wheel(EditorState& s, Point screen, double deltaX, double deltaY, bool ctrlOrMeta);
// Space held turns the next press into panning. Returns whether to suppress the key's default.
bool spaceDown(EditorState& s, bool repeat, bool targetIsTextField);
void spaceUp(EditorState& s);

}  // namespace tavrin
