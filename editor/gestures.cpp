/*
 * Turns primary-button presses, moves and releases into gestures held in EditorState.gesture, a
 * variant with one alternative per kind of drag and monostate for none; double-click, wheel and
 * Space input are handled here too. pointerDown picks the gesture from Space mode, the tool and
 * what lies under the point. pointerMove updates it, committing unrecorded pages for moves and
 * resizes. pointerUp takes the gesture out, resets it and finishes it, recording a move or resize
 * once against the document saved at the press. Moves and resizes are recomputed from what was
 * captured at the press, never from the previous pointer position.
 */
#include "editor/gestures.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "editor/commit.hpp"
#include "editor/hit_testing.hpp"
#include "editor/in_place_editing.hpp"
#include "editor/view.hpp"
#include "geometry/resizing.hpp"
#include "geometry/selection_helpers.hpp"
#include "model/constructors.hpp"
#include "model/queries.hpp"
#include "model/updates.hpp"

namespace tavrin {
namespace {

const PagePtr& page(const EditorState& s) { return currentPage(*s.document); }

// Adds a connector from source to target with the editor's connector kind, recorded, and
// selects it alone.
void connect(EditorState& s, const std::string& source, const std::string& target) {
    const Connector c = createConnector(source, target, s.connectorKind);
    const std::string id = c.id;
    // The true flag records this commit as an undo step; the commits made while a drag is in
    // progress pass false.
    commitPage(s, addObject(page(s), shareObject(c)), true);
    // Clearing the pending source makes the next press on a shape start a new connection instead
    // of reusing this source.
    s.pendingSource.reset();
    s.selection = {id};
}

// The shapes a press on shape picks: its whole group (visible members) or itself.
std::vector<std::string> hitSet(const Page& p, const Shape& shape) {
    if (!shape.groupId) return {shape.id};
    std::vector<std::string> ids;
    // Members come only from the visible shapes, in page order, so a hidden member is neither
    // selected nor dragged.
    for (const Shape* s : pageShapes(p, true))
        if (s->groupId == shape.groupId) ids.push_back(s->id);
    return ids;
}

// Where each of shapes sits on the page, in their order; empty when an id of theirs is carried
// by any other object too (possible in files), where only a search by id gives the right result.
std::vector<ObjectLocation> locate(const Page& page, const std::vector<const Shape*>& shapes) {
    // order maps each shape pointer to its slot in out; uses counts how many objects on the page
    // carry each of their ids.
    std::unordered_map<const Shape*, std::size_t> order;
    std::unordered_map<std::string_view, int> uses;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        order.emplace(shapes[i], i);
        uses.emplace(shapes[i]->id, 0);
    }
    std::vector<ObjectLocation> out(shapes.size());
    for (std::size_t l = 0; l < page.layers.size(); ++l) {
        std::size_t i = 0;
        for (const ObjectPtr& o : page.layers[l]->objects) {
            const auto use = uses.find(objectId(*o));
            // A second object with one of these ids, shape or connector, makes a location-based
            // replace unsafe, so the whole result is dropped and pointerMove falls back to
            // replacing by id.
            if (use != uses.end() && ++use->second > 1) return {};
            // Shapes match by pointer, not by id, so a location is that of the very object
            // captured at the press.
            if (const Shape* shape = asShape(*o)) {
                const auto at = order.find(shape);
                if (at != order.end()) out[at->second] = {l, i};
            }
            // i counts every object of the layer, connectors included, so it is the object's index
            // within that layer's list.
            ++i;
        }
    }
    return out;
}

void beginMove(EditorState& s, Point start) {
    MoveGesture g;
    g.start = start;
    // The page as pressed: moving and others point into it, and every later move rebuilds
    // positions from these unmoved shapes.
    g.pressPage = page(s);
    // The document before the drag; pointerUp passes it to commitInteraction so the whole drag
    // becomes one undo step.
    g.began = s.document;
    const std::unordered_set<std::string_view> selected(s.selection.begin(), s.selection.end());
    const std::vector<const Shape*> visible = pageShapes(*g.pressPage, true);
    std::unordered_set<std::string_view> groups;
    for (const Shape* shape : visible)
        if (shape->groupId && selected.count(shape->id)) groups.insert(*shape->groupId);
    for (const Shape* shape : visible) {
        const bool moves = selected.count(shape->id) || (shape->groupId && groups.count(*shape->groupId));
        (moves ? g.moving : g.others).push_back(shape);
    }
    g.locations = locate(*g.pressPage, g.moving);
    s.gesture = std::move(g);
}

void pressWithSelectTool(EditorState& s, Point p, bool shift) {
    const Page& current = *page(s);
    // Handles are tested before shapes, so a press just inside a selected shape's corner resizes
    // rather than moves. handleAt takes the zoom: per the tests a point 4 units inside the corner
    // is a handle at zoom 1 and a move at zoom 3.
    if (const std::optional<std::string_view> handle = handleAt(current, s.selection, p, s.zoom)) {
        const Shape* shape = visibleShape(current, s.selection.front());
        // The shape is copied as the resize's original; each move resizes this copy, and
        // s.document is kept for the single recorded step at release.
        s.gesture = ResizeGesture{std::string(*handle), p, *shape, s.document};
        return;
    }
    if (const Shape* shape = shapeAt(current, p)) {
        const std::vector<std::string> hits = hitSet(current, *shape);
        // Shift toggles the whole hit set, so a Shift-press on a selected member drops its whole
        // group; without Shift the selection becomes exactly the hit set, however much was
        // selected before.
        s.selection = shift ? toggleIds(s.selection, hits) : hits;
        // The move starts even when Shift has just removed the pressed shape; it then drags
        // whatever is still selected, possibly nothing.
        beginMove(s, p);
        return;
    }
    if (const Connector* c = connectorAt(current, p, s.zoom)) {
        // A connector is only selected; no gesture is set, so it cannot be dragged.
        s.selection = shift ? toggleIds(s.selection, {c->id}) : std::vector<std::string>{c->id};
        return;
    }
    if (!shift) s.selection.clear();
    // Empty canvas starts a zero-size marquee, and a release without movement still tests that
    // point; per the tests a press inside a locked shape lands here, which is how a click on it
    // selects it.
    s.gesture = RubberGesture{p, p};
}

void pressWithConnectorTool(EditorState& s, Point p) {
    const Shape* target = shapeAt(*page(s), p);
    // A pending source that is no longer a visible shape on this page counts as none, so the press
    // below starts afresh.
    const bool pendingExists = s.pendingSource && visibleShape(*page(s), *s.pendingSource);
    if (pendingExists && target && target->id != *s.pendingSource) {
        connect(s, *s.pendingSource, target->id);
        return;
    }
    // Otherwise a press on a shape, the pending one included, makes it the source and draws a line
    // from its centre; a press on empty canvas changes nothing and keeps any pending source.
    if (target) {
        s.pendingSource = target->id;
        s.gesture = ConnectGesture{target->id, shapeCenter(*target), p};
    }
}

void releaseRubber(EditorState& s, const RubberGesture& g, bool shift) {
    // The marquee spans the press and the last moved-to point, not the release point.
    const Rect marquee = rectFromPoints(g.start, g.current);
    std::vector<std::string> hits;
    for (const Shape* shape : pageShapes(*page(s), true))
        if (rectsOverlap({shape->x, shape->y, shape->w, shape->h}, marquee)) hits.push_back(shape->id);
    s.selection = shift ? toggleIds(s.selection, hits) : hits;
}

void releaseDraw(EditorState& s, const DrawGesture& g) {
    const Rect r = rectFromPoints(g.start, g.current);
    const bool text = s.tool == Tool::Text;
    // The text tool always draws a text shape, whatever shapeKind holds.
    const std::string kind = text ? "text" : s.shapeKind;
    // A click gives a zero-size rect, so the minimums decide: a rect click at (101, 103) gives 80
    // by 48 there. Per the tests createShape may enlarge further to a kind's own minimum, a
    // diamond getting 140 by 90.
    const Shape shape = createShape(kind, r.x, r.y, std::max(r.w, text ? kSmallestTextWidth : kSmallestDrawnWidth),
                                    std::max(r.h, text ? kSmallestTextHeight : kSmallestDrawnHeight));
    commitPage(s, addObject(page(s), shareObject(shape)), true);
    s.selection = {shape.id};
    // The in-place editor opens for text shapes and for kinds without default text; a kind with
    // default text keeps it and opens nothing.
    if (kind == "text" || shapeKindDefaults(kind).text.empty()) startEditing(s, shape.id);
}

void releaseConnect(EditorState& s, const ConnectGesture& g, Point p) {
    const Shape* target = shapeAt(*page(s), p);
    // A release on the source or on empty canvas connects nothing and leaves pendingSource as the
    // press set it, so a later click can finish the connection.
    if (target && target->id != g.sourceId) connect(s, g.sourceId, target->id);
}

}  // namespace

void pointerDown(EditorState& s, Point screen, int button, bool shift) {
    // Non-primary presses return before endEditing, leaving any in-place edit open.
    if (button != 0) return;
    // Ending the edit first makes it an undo step of its own before the press acts.
    endEditing(s);
    // A press starts afresh: the connecting line that followed the pointer between the two
    // clicks of click-then-click connecting ends here.
    s.gesture = std::monostate{};
    s.guides.clear();
    const Point p = toPagePoint(s, screen);
    // Space mode is checked before the tool, so it pans with any tool; PanGesture keeps the screen
    // point because panning works in screen pixels.
    if (s.spaceMode || s.tool == Tool::Pan) {
        s.gesture = PanGesture{screen};
    } else if (s.tool == Tool::Shape || s.tool == Tool::Text) {
        s.gesture = DrawGesture{p, p};
    } else if (s.tool == Tool::Connector) {
        pressWithConnectorTool(s, p);
    } else {
        pressWithSelectTool(s, p, shift);
    }
}

void pointerMove(EditorState& s, Point screen) {
    const Point p = toPagePoint(s, screen);
    // With no gesture, movement matters only between the two clicks of click-then-click
    // connecting; a new ConnectGesture is built on each move from the source's centre.
    if (std::holds_alternative<std::monostate>(s.gesture)) {
        if (s.tool != Tool::Connector || !s.pendingSource) return;
        const Shape* source = visibleShape(*page(s), *s.pendingSource);
        if (source) s.gesture = ConnectGesture{source->id, shapeCenter(*source), p};
        return;
    }
    if (auto* g = std::get_if<PanGesture>(&s.gesture)) {
        // Pan grows by the screen travel since the last event, unscaled by zoom: from pan (48,
        // 32), a move from (198, 157) to (210, 170) gives (60, 45).
        s.pan = {s.pan.x + (screen.x - g->lastScreen.x), s.pan.y + (screen.y - g->lastScreen.y)};
        g->lastScreen = screen;
    } else if (auto* d = std::get_if<DrawGesture>(&s.gesture)) {
        d->current = p;
    } else if (auto* r = std::get_if<RubberGesture>(&s.gesture)) {
        r->current = p;
    } else if (auto* c = std::get_if<ConnectGesture>(&s.gesture)) {
        c->current = p;
    } else if (auto* m = std::get_if<MoveGesture>(&s.gesture)) {
        const Page& pressPage = *m->pressPage;
        // The offset is always taken from the press point and applied to the press-time shapes, so
        // snapping rounds only once and never accumulates across moves.
        const SnapResult snap = snapMove(m->moving, m->others, p.x - m->start.x, p.y - m->start.y, pressPage.grid.size,
                                         pressPage.grid.snap, pressPage.guides);
        std::vector<ObjectPtr> moved;
        moved.reserve(m->moving.size());
        for (const Shape* shape : m->moving) {
            Shape next = *shape;
            next.x = shape->x + snap.x;
            next.y = shape->y + snap.y;
            moved.push_back(shareObject(std::move(next)));
        }
        s.guides = snap.guides;
        // locations is empty when locate found a duplicate id, and then ids decide; otherwise each
        // moved shape goes back to its exact layer and index.
        if (m->locations.size() == moved.size()) {
            std::vector<std::pair<ObjectLocation, ObjectPtr>> placed;
            placed.reserve(moved.size());
            for (std::size_t i = 0; i < moved.size(); ++i) placed.emplace_back(m->locations[i], std::move(moved[i]));
            // false leaves intermediate pages unrecorded; pointerUp records the drag once.
            commitPage(s, replaceShapesAt(page(s), placed), false);
        } else {
            commitPage(s, replaceShapes(page(s), moved), false);
        }
    } else if (auto* z = std::get_if<ResizeGesture>(&s.gesture)) {
        const Page& current = *page(s);
        // Each move resizes the press-time original by the handle, using the current page's grid
        // settings.
        const Shape resized = resizeByHandle(z->original, z->handle, p, current.grid.size, current.grid.snap);
        commitPage(s, replaceShapes(page(s), {shareObject(resized)}), false);
    }
}

void pointerUp(EditorState& s, Point screen, bool shift) {
    // The gesture is moved out and reset before the release is handled, so whatever the release
    // does, such as committing or starting an edit, happens with no gesture in progress.
    Gesture ended = std::move(s.gesture);
    s.gesture = std::monostate{};
    s.guides.clear();
    const Point p = toPagePoint(s, screen);
    if (const auto* r = std::get_if<RubberGesture>(&ended)) releaseRubber(s, *r, shift);
    else if (const auto* d = std::get_if<DrawGesture>(&ended)) releaseDraw(s, *d);
    else if (const auto* c = std::get_if<ConnectGesture>(&ended)) releaseConnect(s, *c, p);
    else if (const auto* m = std::get_if<MoveGesture>(&ended)) commitInteraction(s, m->began);
    else if (const auto* z = std::get_if<ResizeGesture>(&ended)) commitInteraction(s, z->began);
}

void doubleClick(EditorState& s, Point screen) {
    const Shape* shape = shapeAt(*page(s), toPagePoint(s, screen));
    if (!shape) return;
    const std::string id = shape->id;
    // hitSet is not used, so a double-click on a group member selects that member alone.
    s.selection = {id};
    startEditing(s, id);
}

bool wheel(EditorState& s, Point screen, double deltaX, double deltaY, bool ctrlOrMeta) {
    if (ctrlOrMeta) {
        wheelZoom(s, screen, deltaY);
        return true;
    }
    // A plain wheel subtracts the deltas from pan: a deltaY of 40 moves the view up 40 screen
    // pixels. Returning false lets the event's default action run.
    s.pan = {s.pan.x - deltaX, s.pan.y - deltaY};
    return false;
}

bool spaceDown(EditorState& s, bool repeat, bool targetIsTextField) {
    // An auto-repeat or a Space typed into a text field leaves Space mode alone and keeps the
    // key's default.
    if (repeat || targetIsTextField) return false;
    s.spaceMode = true;
    return true;
}

void spaceUp(EditorState& s) { s.spaceMode = false; }

}  // namespace tavrin
