#pragma once
// The auto-layout command of the editor: which shapes and connectors take part, and the one
// recorded step that moves them.

#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.hpp"

namespace tavrin {

// Lays out the selected shapes of the current page (any layer) when two or more are selected,
// otherwise every shape of the visible layers, locked ones included; with the connectors of the
// page, on any layer, that join two of those shapes. Does nothing for fewer than two shapes.
// mode: "tb", "lr" or "mind" (layoutShapes).
void autoLayout(EditorState& s, std::string_view mode);

// The page autoLayout would commit for that selection, or nothing when fewer than two shapes
// take part. tavrin-cli lays out a file's page through it with no selection.
PagePtr autoLayoutPage(const PagePtr& page, const std::vector<std::string>& selection, std::string_view mode);

}  // namespace tavrin
