/*
 * Holds the palette's twelve entries as one constant table, handed out whole or looked up by id;
 * picking an entry copies its id and kind into the editor state and arms the text or shape tool.
 */
#include "templates/stencils.hpp"

namespace tavrin {
namespace {

// clang-format off
constexpr Stencil kStencils[] = {
    {"process",  "Process",     "round-rect",    "Flowchart"},
    {"decision", "Decision",    "diamond",       "Flowchart"},
    {"start",    "Start / End", "stadium",       "Flowchart"},
    {"data",     "Data",        "parallelogram", "Flowchart"},
    {"document", "Document",    "document",      "Flowchart"},
    {"person",   "Person",      "round-rect",    "Org"},
    {"team",     "Team",        "rect",          "Org"},
    {"note",     "Note",        "note",          "Office"},
    {"cloud",    "Idea",        "cloud",         "Office"},
    {"arrow",    "Arrow",       "arrow",         "Office"},
    {"text",     "Text",        "text",          "Office"},
    {"ellipse",  "Ellipse",     "ellipse",       "Office"},
};
// clang-format on

}  // namespace

std::span<const Stencil> stencils() { return kStencils; }

// A linear scan with an exact, case-sensitive match on id: the first match wins, and an id not in
// the table gives null.
const Stencil* findStencil(std::string_view id) {
    for (const Stencil& s : kStencils)
        if (s.id == id) return &s;
    return nullptr;
}

void pickStencil(EditorState& s, std::string_view id) {
    const Stencil* stencil = findStencil(id);
    // An unknown id returns before any field is written, so the state stays exactly as it was.
    if (!stencil) return;
    s.activeStencil = std::string(stencil->id);
    s.shapeKind = std::string(stencil->kind);
    // Only the text kind arms the text tool; every other kind, note and cloud included, arms the
    // shape tool.
    s.tool = stencil->kind == "text" ? Tool::Text : Tool::Shape;
}

}  // namespace tavrin
