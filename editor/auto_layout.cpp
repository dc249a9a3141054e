/*
 * Picks the shapes and connectors that auto-layout moves, gives copies of them to layoutShapes,
 * and swaps the placed shapes into the page with one replaceObjects call. autoLayout then commits
 * that page as one step. chosenShapes decides which shapes take part, and autoLayoutPage keeps
 * only the connectors whose two ends are both in that set. A null page means there is nothing to
 * do.
 */
#include "editor/auto_layout.hpp"

#include <string>
#include <unordered_set>
#include <vector>

#include "editor/commit.hpp"
#include "layout/layout_shapes.hpp"
#include "model/queries.hpp"
#include "model/updates.hpp"

namespace tavrin {
namespace {

// The selected shapes in document order, or all visible ones when fewer than two are selected.
std::vector<Shape> chosenShapes(const std::vector<std::string>& selection, const Page& page) {
    const std::unordered_set<std::string_view> ids(selection.begin(), selection.end());
    std::vector<Shape> selected;
    for (const Shape* shape : pageShapes(page))
        if (ids.count(shape->id)) selected.push_back(*shape);
    // A single selected shape falls through to the whole visible page, just as no selection does.
    // Selected ids that match no shape are simply not found.
    if (selected.size() >= 2) return selected;
    std::vector<Shape> visible;
    for (const Shape* shape : pageShapes(page, true)) visible.push_back(*shape);
    return visible;
}

}  // namespace

PagePtr autoLayoutPage(const PagePtr& page, const std::vector<std::string>& selection, std::string_view mode) {
    const std::vector<Shape> shapes = chosenShapes(selection, *page);
    // Null rather than the unchanged page, so autoLayout commits nothing and no undo step is
    // recorded.
    if (shapes.size() < 2) return nullptr;
    std::unordered_set<std::string_view> chosen;
    for (const Shape& shape : shapes) chosen.insert(shape.id);
    std::vector<Connector> connectors;
    for (const Connector* c : pageConnectors(*page))
        if (chosen.count(c->from.shapeId) && chosen.count(c->to.shapeId)) connectors.push_back(*c);
    std::vector<ObjectPtr> moved;
    moved.reserve(shapes.size());
    for (Shape& shape : layoutShapes(shapes, connectors, mode)) moved.push_back(shareObject(std::move(shape)));
    return replaceObjects(page, moved);
}

void autoLayout(EditorState& s, std::string_view mode) {
    if (const PagePtr next = autoLayoutPage(currentPage(*s.document), s.selection, mode)) commitPage(s, next, true);
}

}  // namespace tavrin
