#pragma once
// Builders and input helpers for the editor's tests. Tests drive the Editor the way the page
// does, one call per input event; the helpers here take page points and turn them into canvas
// points with the editor's current zoom and pan, so a script reads in page units whatever the view.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.hpp"
#include "geometry/routing.hpp"
#include "model/model_test_support.hpp"
#include "model/queries.hpp"

namespace tavrin::testing {

inline Shape box(std::string id, double x, double y, double w = 100, double h = 50,
                 std::optional<std::string> groupId = std::nullopt) {
    Shape s = shapeWithId(std::move(id), x, y, w, h);
    s.groupId = std::move(groupId);
    return s;
}

inline std::vector<ObjectPtr> objects(std::vector<Shape> shapes, std::vector<Connector> connectors = {}) {
    std::vector<ObjectPtr> out;
    for (Shape& s : shapes) out.push_back(shareObject(std::move(s)));
    for (Connector& c : connectors) out.push_back(shareObject(std::move(c)));
    return out;
}

struct Flags {
    bool snap = false;
    bool guides = false;
};

inline PagePtr pageWith(std::vector<LayerPtr> layers, Flags flags = {}, std::string id = "p1",
                        std::string name = "Page 1") {
    Page p = createPage(name);
    p.id = std::move(id);
    p.grid.snap = flags.snap;
    p.guides = flags.guides;
    p.layers = std::move(layers);
    return share(std::move(p));
}

// The page most tests play on. Layer l1 is visible and unlocked, l2 locked, l3 hidden:
//
//   l1: a (100,100)  b (400,100)  g1 (100,300, group G)  g2 (300,300, group G)  c_ab: a -> b
//   l2: k (700,100)                                                            c_bk: b -> k
//   l3: h (100,500)  g3 (500,300, group G)
//
// Every shape is 100 by 50. c_ab runs along y = 125 from x 200 to 400, c_bk from 500 to 700.
// Snapping and guides are off unless asked for, so a drag moves by exactly the pointer's travel.
inline DocumentPtr board(Flags flags = {}) {
    return documentOf(
        {pageWith({layerOf(objects({box("a", 100, 100), box("b", 400, 100), box("g1", 100, 300, 100, 50, "G"),
                                    box("g2", 300, 300, 100, 50, "G")},
                                   {connectorWithId("c_ab", "a", "b")}),
                           true, false, "l1"),
                   layerOf(objects({box("k", 700, 100)}, {connectorWithId("c_bk", "b", "k")}), true, true, "l2"),
                   layerOf(objects({box("h", 100, 500), box("g3", 500, 300, 100, 50, "G")}), false, false, "l3")},
                  flags)});
}

inline Editor editorOn(const DocumentPtr& doc) {
    Editor e;
    e.startDocument(doc, "board.tavrin", std::nullopt);
    return e;
}

// ---- input, in page units ---------------------------------------------------------------------

inline Point screenOf(const Editor& e, Point page) {
    return {page.x * e.state().zoom + e.state().pan.x, page.y * e.state().zoom + e.state().pan.y};
}
inline Point pageOf(const Editor& e, Point screen) {
    return {(screen.x - e.state().pan.x) / e.state().zoom, (screen.y - e.state().pan.y) / e.state().zoom};
}

inline ChangeReport press(Editor& e, Point p, bool shift = false) { return e.pointerDown(screenOf(e, p), 0, shift); }
inline ChangeReport drag(Editor& e, Point p) { return e.pointerMove(screenOf(e, p)); }
inline ChangeReport release(Editor& e, Point p, bool shift = false) { return e.pointerUp(screenOf(e, p), shift); }
inline void click(Editor& e, Point p, bool shift = false) {
    press(e, p, shift);
    release(e, p, shift);
}

// One step of a scripted gesture.
struct Step {
    enum Kind { Down, Move, Up, Double } kind;
    Point at;
    bool shift = false;
};
inline Step down(double x, double y, bool shift = false) { return {Step::Down, {x, y}, shift}; }
inline Step move(double x, double y) { return {Step::Move, {x, y}, false}; }
inline Step up(double x, double y, bool shift = false) { return {Step::Up, {x, y}, shift}; }

inline void play(Editor& e, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        switch (s.kind) {
            case Step::Down: press(e, s.at, s.shift); break;
            case Step::Move: drag(e, s.at); break;
            case Step::Up: release(e, s.at, s.shift); break;
            case Step::Double: e.doubleClick(screenOf(e, s.at)); break;
        }
    }
}

// ---- reading the state back -------------------------------------------------------------------

inline const Page& currentPageOf(const Editor& e) { return *currentPage(*e.state().document); }

inline const Shape* findShape(const Editor& e, std::string_view id) {
    for (const Shape* s : pageShapes(currentPageOf(e)))
        if (s->id == id) return s;
    return nullptr;
}
inline const Connector* findConnector(const Editor& e, std::string_view id) {
    for (const Connector* c : pageConnectors(currentPageOf(e)))
        if (c->id == id) return c;
    return nullptr;
}
// The shape's box; a NaN box when the shape is gone, so a comparison fails visibly.
inline Rect boxOf(const Editor& e, std::string_view id) {
    const Shape* s = findShape(e, id);
    if (!s) return {NAN, NAN, NAN, NAN};
    return {s->x, s->y, s->w, s->h};
}
inline std::vector<std::string> layerContents(const Editor& e, std::size_t layer) {
    std::vector<std::string> ids;
    for (const ObjectPtr& o : currentPageOf(e).layers.at(layer)->objects) ids.push_back(objectId(*o));
    return ids;
}
inline std::size_t undoCount(const Editor& e) { return e.state().history.undoCount(); }
inline std::size_t redoCount(const Editor& e) { return e.state().history.redoCount(); }

// ---- selecting by input -----------------------------------------------------------------------

// Selects exactly the given objects, in that order, the way a user could: a click on empty
// canvas far away clears the selection, then each shape is added by a small Shift-marquee over
// its top-left corner (which reaches shapes of locked layers and never completes a group), and
// each connector by a Shift-click on the middle of its route's first leg.
inline void selectExactly(Editor& e, const std::vector<std::string>& ids) {
    click(e, {-400, -400});
    for (const std::string& id : ids) {
        if (const Shape* s = findShape(e, id)) {
            const Point corner{s->x, s->y};
            press(e, {corner.x - 3, corner.y - 3}, true);
            drag(e, {corner.x + 1, corner.y + 1});
            release(e, {corner.x + 1, corner.y + 1}, true);
        } else if (const Connector* c = findConnector(e, id)) {
            const Route r = routeConnector(*c, *findShape(e, c->from.shapeId), *findShape(e, c->to.shapeId));
            click(e, {(r.points[0].x + r.points[1].x) / 2, (r.points[0].y + r.points[1].y) / 2}, true);
        }
    }
    EXPECT_EQ(e.state().selection, ids) << "the fixture could not select these objects by input";
}

}  // namespace tavrin::testing
