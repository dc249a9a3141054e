/*
 * Tracks the shape being typed into and a snapshot of the document from when typing began.
 * editText commits each change unrecorded, and endEditing records everything since that snapshot
 * as one interaction.
 */
#include "editor/in_place_editing.hpp"

#include "editor/commit.hpp"
#include "model/queries.hpp"
#include "model/updates.hpp"

namespace tavrin {

void startEditing(EditorState& s, const std::string& shapeId) {
    if (s.editingId == shapeId) return;
    // Ending the previous edit first records its typing before the snapshot is retaken for the new
    // shape.
    if (s.editingId) endEditing(s);
    s.editingId = shapeId;
    s.editingBegan = s.document;
}

void editText(EditorState& s, const std::string& text) {
    if (!s.editingId) return;
    const PagePtr& page = currentPage(*s.document);
    for (const Shape* shape : pageShapes(*page)) {
        if (shape->id != *s.editingId) continue;
        if (shape->text == text) return;
        Shape next = *shape;
        next.text = text;
        commitPage(s, replaceShapes(page, {shareObject(std::move(next))}), false);
        return;
    }
}

void endEditing(EditorState& s) {
    if (!s.editingId) return;
    const DocumentPtr began = s.editingBegan;
    s.editingId.reset();
    s.editingBegan.reset();
    if (began) commitInteraction(s, began);
}

}  // namespace tavrin
