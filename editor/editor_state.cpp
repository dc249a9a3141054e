/*
 * Converts tools to and from their names, and builds the starting editor state with a fresh
 * document and the given zoom.
 */
#include "editor/editor_state.hpp"

#include "model/constructors.hpp"

namespace tavrin {

std::string_view toolName(Tool t) {
    switch (t) {
        case Tool::Select: return "select";
        case Tool::Pan: return "pan";
        case Tool::Shape: return "shape";
        case Tool::Text: return "text";
        // Tool::Connector, and any value outside the named cases, maps to "connector".
        default: return "connector";
    }
}

std::optional<Tool> toolFromName(std::string_view name) {
    // Matching is exact and case-sensitive, so "Pan" yields nullopt.
    for (Tool t : {Tool::Select, Tool::Pan, Tool::Shape, Tool::Text, Tool::Connector})
        if (toolName(t) == name) return t;
    return std::nullopt;
}

EditorState initialEditorState(double zoom) {
    EditorState s;
    s.document = share(createDocument());
    s.zoom = zoom;
    return s;
}

}  // namespace tavrin
