/*
 * Carries out the editing commands the core runs on the current page. Each command reads the page
 * through page(), builds changed copies of the objects, the page or the document, and hands the
 * result to commitPage or commitDocument. When its precondition fails, a command returns before
 * any commit, so the document and history stay as they were. The last commit argument is true for
 * recorded edits. It is false for the grid, snap and guides toggles, which the tests see make no
 * undo step yet mark the document dirty.
 */
#include "editor/commands.hpp"

#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "editor/commit.hpp"
#include "editor/panel_edits.hpp"
#include "editor/view.hpp"
#include "geometry/arrange.hpp"
#include "model/constructors.hpp"
#include "model/ids.hpp"
#include "model/queries.hpp"
#include "model/updates.hpp"

namespace tavrin {
namespace {

// Every command here finds selected objects on the document's current page only.
const PagePtr& page(const EditorState& s) { return currentPage(*s.document); }

// The selected objects of the current page in document order (ids naming nothing are ignored).
std::vector<ObjectPtr> selectedObjects(const EditorState& s) {
    // The set holds views into the strings of s.selection, so the selection must not change while
    // it is in use. Walking allObjects rather than the selection is what gives document order: a
    // selection of c_ab, b, a comes back as a, b, c_ab.
    const std::unordered_set<std::string_view> ids(s.selection.begin(), s.selection.end());
    std::vector<ObjectPtr> out;
    for (const ObjectPtr& o : allObjects(*page(s)))
        if (ids.count(objectId(*o))) out.push_back(o);
    return out;
}

// Returns copies of the selected shapes, with connectors dropped, so callers can edit them and
// commit without touching the shared document.
std::vector<Shape> selectedShapes(const EditorState& s) {
    std::vector<Shape> out;
    for (const ObjectPtr& o : selectedObjects(s))
        if (const Shape* shape = asShape(*o)) out.push_back(*shape);
    return out;
}

// Replaces the given shapes on the current page in one recorded commit.
void commitShapes(EditorState& s, const std::vector<Shape>& shapes) {
    // Every edited shape goes into a single commitPage, so any number of changed shapes makes one
    // undo step.
    std::vector<ObjectPtr> objects;
    objects.reserve(shapes.size());
    for (const Shape& shape : shapes) objects.push_back(shareObject(shape));
    commitPage(s, replaceObjects(page(s), objects), true);
}

// Moves each layer's selected objects to its front or back, keeping their order.
void restack(EditorState& s, bool toFront) {
    // Each layer's objects are split, in order, into the selected (chosen) and the rest. Front
    // order is rest then chosen; back order is chosen then rest. Example: a layer of a, b, g1, g2,
    // c_ab with c_ab and b sent back gives b, c_ab, a, g1, g2. Objects never leave their layer.
    const std::unordered_set<std::string_view> ids(s.selection.begin(), s.selection.end());
    Page next = *page(s);
    bool any = false;
    for (LayerPtr& layer : next.layers) {
        std::vector<ObjectPtr> chosen, rest;
        for (const ObjectPtr& o : layer->objects) (ids.count(objectId(*o)) ? chosen : rest).push_back(o);
        if (chosen.empty()) continue;
        any = true;
        std::vector<ObjectPtr>& first = toFront ? rest : chosen;
        const std::vector<ObjectPtr>& second = toFront ? chosen : rest;
        first.insert(first.end(), second.begin(), second.end());
        // Only layers holding a selected object are rebuilt from a copy; the others keep their
        // shared pointer.
        Layer l = *layer;
        l.objects = ObjectList::from(std::move(first));
        layer = share(std::move(l));
    }
    // any only records that a selected object was found, not that the order changed. Objects
    // already at the front are still committed, and with nothing selected there is no commit.
    if (any) commitPage(s, share(std::move(next)), true);
}

void setPageFlag(EditorState& s, const std::function<void(Page&)>& flip) {
    Page next = *page(s);
    flip(next);
    commitPage(s, share(std::move(next)), false);
}

}  // namespace

// Returns early when the selection holds fewer ids than asked, then counts selected shapes layer
// by layer and stops at the count. An id listed twice counts once because of the set, and atLeast
// of 0 always yields true.
bool shapesSelected(const EditorState& s, std::size_t atLeast) {
    if (s.selection.size() < atLeast) return false;
    const std::unordered_set<std::string_view> ids(s.selection.begin(), s.selection.end());
    std::size_t found = 0;
    for (const LayerPtr& layer : page(s)->layers)
        for (const ObjectPtr& o : layer->objects)
            if (isShape(*o) && ids.count(objectId(*o)) && ++found >= atLeast) return true;
    return atLeast == 0;
}

// Shapes are copied in a first pass so that copyOf is complete before connectors are looked at. A
// connector is copied only when both of its end shapes were, and its copy is pointed at their
// copies. Each shape copy sits 24 right and below: 100,100 gives 124,124.
void duplicateSelection(EditorState& s) {
    const std::vector<ObjectPtr> selected = selectedObjects(s);
    std::vector<ObjectPtr> copies;
    std::vector<std::string> ids;
    std::unordered_map<std::string, std::string> copyOf;  // copied shape id -> its copy's id
    for (const ObjectPtr& o : selected) {
        const Shape* shape = asShape(*o);
        if (!shape) continue;
        Shape copy = *shape;
        copy.id = newId("s");
        copy.x = shape->x + 24;
        copy.y = shape->y + 24;
        // Copies of one group get copy- before its id, so they form a group apart from the
        // originals; copies of the same group made twice join one group.
        if (shape->groupId) copy.groupId = "copy-" + *shape->groupId;
        copyOf.emplace(shape->id, copy.id);
        ids.push_back(copy.id);
        copies.push_back(shareObject(std::move(copy)));
    }
    for (const ObjectPtr& o : selected) {
        const Connector* c = asConnector(*o);
        if (!c) continue;
        const auto from = copyOf.find(c->from.shapeId);
        const auto to = copyOf.find(c->to.shapeId);
        if (from == copyOf.end() || to == copyOf.end()) continue;
        Connector copy = *c;
        copy.id = newId("c");
        copy.from.shapeId = from->second;
        copy.to.shapeId = to->second;
        ids.push_back(copy.id);
        copies.push_back(shareObject(std::move(copy)));
    }
    // With nothing copyable, the document, history and selection stay as they were.
    if (copies.empty()) return;
    commitPage(s, addObjects(page(s), copies), true);
    // The copies become the selection, shapes first and then connectors.
    s.selection = std::move(ids);
}

void deleteSelection(EditorState& s) {
    if (s.selection.empty()) return;
    // The tests see deleteObjects also remove connectors attached to a deleted shape on any layer;
    // the selection is emptied afterwards.
    commitPage(s, deleteObjects(page(s), IdSet(s.selection.begin(), s.selection.end())), true);
    s.selection.clear();
}

void bringToFront(EditorState& s) { restack(s, true); }
void sendToBack(EditorState& s) { restack(s, false); }

// Needs two selected shapes, with connectors not counted. Each one takes a fresh group id and
// leaves its old group, whose unselected members keep theirs.
void groupSelection(EditorState& s) {
    std::vector<Shape> shapes = selectedShapes(s);
    if (shapes.size() < 2) return;
    const std::string group = newId("g");
    for (Shape& shape : shapes) shape.groupId = group;
    commitShapes(s, shapes);
}

// Only selected shapes lose their group, and other members stay grouped.
void ungroupSelection(EditorState& s) {
    std::vector<Shape> grouped;
    for (Shape& shape : selectedShapes(s)) {
        if (!shape.groupId) continue;
        shape.groupId.reset();
        grouped.push_back(std::move(shape));
    }
    if (!grouped.empty()) commitShapes(s, grouped);
}

// Align needs two shapes and distribute three; the mode string is passed on unchanged, and
// selected connectors are left out.
void alignSelection(EditorState& s, std::string_view mode) {
    const std::vector<Shape> shapes = selectedShapes(s);
    if (shapes.size() < 2) return;
    commitShapes(s, alignShapes(shapes, mode));
}

void distributeSelection(EditorState& s, std::string_view mode) {
    const std::vector<Shape> shapes = selectedShapes(s);
    if (shapes.size() < 3) return;
    commitShapes(s, distributeShapes(shapes, mode));
}

// Each shape toggles on its own state: in the tests, weights 700 and 900 become 500, while 600 and
// unset weights become 700.
void toggleBold(EditorState& s) {
    std::vector<Shape> shapes = selectedShapes(s);
    if (shapes.empty()) return;
    for (Shape& shape : shapes) shape.style.fontWeight = isBold(shape.style) ? 500 : 700;
    commitShapes(s, shapes);
}

void toggleItalic(EditorState& s) {
    std::vector<Shape> shapes = selectedShapes(s);
    if (shapes.empty()) return;
    for (Shape& shape : shapes) shape.style.fontStyle = isItalic(shape.style) ? "normal" : "italic";
    commitShapes(s, shapes);
}

// The kind for new connectors changes even with no connector selected, and then nothing is
// committed. Selected connectors on any layer change in one step.
void setConnectorKind(EditorState& s, std::string_view kind) {
    s.connectorKind = std::string(kind);
    std::vector<ObjectPtr> changed;
    for (const ObjectPtr& o : selectedObjects(s)) {
        const Connector* c = asConnector(*o);
        if (!c) continue;
        Connector next = *c;
        next.kind = std::string(kind);
        changed.push_back(shareObject(std::move(next)));
    }
    if (!changed.empty()) commitPage(s, replaceObjects(page(s), changed), true);
}

void addPage(EditorState& s) {
    Document next = *s.document;
    // Named from the page count before adding, plus one: a one-page document gains Page 2, made
    // current in the same recorded commit.
    PagePtr added = share(createPage("Page " + std::to_string(next.pages.size() + 1)));
    next.currentPageId = added->id;
    next.pages.push_back(std::move(added));
    commitDocument(s, share(std::move(next)), true);
}

void selectAll(EditorState& s) {
    // Only the selection changes, so this makes no undo step.
    s.selection.clear();
    for (const ObjectPtr& o : allObjects(*page(s))) s.selection.push_back(objectId(*o));
}

void toggleGrid(EditorState& s) {
    setPageFlag(s, [](Page& p) { p.grid.visible = !p.grid.visible; });
}
void toggleSnap(EditorState& s) {
    setPageFlag(s, [](Page& p) { p.grid.snap = !p.grid.snap; });
}
void toggleGuides(EditorState& s) {
    setPageFlag(s, [](Page& p) { p.guides = !p.guides; });
}

}  // namespace tavrin
