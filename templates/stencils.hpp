#pragma once
// The stencil palette's entries: each arms the canvas to draw one kind of shape. Picking one
// places nothing; the next press on the canvas draws the shape, with its kind's own default text
// (the entry's label is only the palette's).

#include <array>
#include <span>
#include <string_view>

#include "editor/editor_state.hpp"

namespace tavrin {

struct Stencil {
    std::string_view id;
    std::string_view label;  // the palette's text and tooltip
    std::string_view kind;
    std::string_view group;
};

// The palette's groups, in the order it shows them.
inline constexpr std::array<std::string_view, 3> STENCIL_GROUPS = {"Flowchart", "Org", "Office"};

// Every entry, group by group, in the palette's order.
std::span<const Stencil> stencils();
const Stencil* findStencil(std::string_view id);

// The palette's preview size: the kind's outline is drawn at this size.
inline constexpr double kStencilPreviewWidth = 24;
inline constexpr double kStencilPreviewHeight = 16;

// The entry becomes the active stencil and its kind the shape kind; the text kind arms the text
// tool, every other kind the shape tool. An unknown id changes nothing. The active stencil stays
// until a tool other than the shape tool is chosen from the toolbar or Escape is pressed.
void pickStencil(EditorState& s, std::string_view id);

}  // namespace tavrin
