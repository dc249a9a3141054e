// Pointer, wheel and Space input on the canvas, driven through the Editor one event at a time:
// scripted press/move/release sequences against the resulting document, selection and history.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "editor/editor_test_support.hpp"

namespace tavrin {
namespace {

using namespace tavrin::testing;
using Ids = std::vector<std::string>;

// Every shape of the board where the board puts it.
std::map<std::string, Rect> boardBoxes() {
    // Where board() puts each shape: a and b on one row, the group g1, g2, g3 on the next, k where
    // the locked-shape cases press, h where the hidden-layer case presses. Each box is 100 by 50,
    // and the hit, marquee and drag numbers below rely on that.
    return {{"a", {100, 100, 100, 50}},  {"b", {400, 100, 100, 50}}, {"g1", {100, 300, 100, 50}},
            {"g2", {300, 300, 100, 50}}, {"k", {700, 100, 100, 50}}, {"h", {100, 500, 100, 50}},
            {"g3", {500, 300, 100, 50}}};
}

// Checks every shape of the board: the listed ones at their new boxes, all others unmoved.
void expectBoxes(const Editor& e, const std::map<std::string, Rect>& changed, const std::string& name) {
    // The board's full map is the baseline and changed only overwrites entries, so every shape is
    // checked: one that moved without being listed fails just as a listed one that stayed put.
    std::map<std::string, Rect> want = boardBoxes();
    for (const auto& [id, r] : changed) want[id] = r;
    for (const auto& [id, r] : want) EXPECT_EQ(boxOf(e, id), r) << name << ": shape " << id;
}

TEST(GestureSelectTool, ScriptedClicksDragsAndMarquees) {
    // Each case plays its script on a fresh board with before selected. Worked drag: a press at
    // (150, 125) and a last move to (175, 155) give an offset of (25, 30), so a goes from (100,
    // 100) to (125, 130); the middle move to (160, 130) leaves no trace.
    const struct {
        const char* name;
        // The selection before the script; it decides what a press drags. With b selected, a press
        // on a replaces the selection with a, and only a moves, by (10, 20).
        Ids before;
        // Steps in page units. A hit reaches 2 units past a box: a spans x 100 to 200, so (98, 98)
        // is 2 beyond both edges and hits, while (97, 125) is 3 beyond and is empty canvas.
        std::vector<Step> script;
        // Expected selection in order: Shift appends new hits after what was selected, so b plus a
        // Shift-click on a gives b, a. A Shift-marquee over a and b with a selected toggles both
        // and leaves b.
        Ids selection;
        // Expected new boxes. A press strictly inside k at (750, 125) starts a marquee rather than
        // a move, so dragging to (760, 140) selects k and moves nothing; a press on k's top edge
        // at y 100 makes a marquee that only touches it and selects nothing.
        std::map<std::string, Rect> moved;
        // Undo steps expected: 1 for a drag that moved something; 0 for clicks, marquees,
        // connector presses and drags that moved nothing.
        std::size_t steps;
    } cases[] = {
        // Clicks on shapes.
        {"a click selects the shape alone", {"b"}, {down(150, 125), up(150, 125)}, {"a"}, {}, 0},
        {"the hit box reaches 2 units beyond the edge", {}, {down(98, 98), up(98, 98)}, {"a"}, {}, 0},
        {"3 units beyond the edge is empty canvas", {"b"}, {down(97, 125), up(97, 125)}, {}, {}, 0},
        {"Shift-click adds at the end", {"b"}, {down(150, 125, true), up(150, 125, true)}, {"b", "a"}, {}, 0},
        {"Shift-click on a selected shape removes it",
         {"a", "b"},
         {down(150, 125, true), up(150, 125, true)},
         {"b"},
         {},
         0},
        {"a shape of a hidden layer is not hit", {"a"}, {down(150, 525), up(150, 525)}, {}, {}, 0},
        // Groups.
        {"a click on a member selects the visible members", {}, {down(350, 325), up(350, 325)}, {"g1", "g2"}, {}, 0},
        {"Shift-click adds the whole group",
         {"a"},
         {down(350, 325, true), up(350, 325, true)},
         {"a", "g1", "g2"},
         {},
         0},
        {"Shift-click on a selected member drops the whole group",
         {"a", "g1", "g2"},
         {down(150, 325, true), up(150, 325, true)},
         {"a"},
         {},
         0},
        // Empty canvas.
        {"a click on empty canvas clears the selection", {"a", "b"}, {down(600, 600), up(600, 600)}, {}, {}, 0},
        {"Shift-click on empty canvas keeps it",
         {"a", "b"},
         {down(600, 600, true), up(600, 600, true)},
         {"a", "b"},
         {},
         0},
        // Drags.
        {"a drag moves the shape by the pointer's travel, one step",
         {},
         {down(150, 125), move(160, 130), move(175, 155), up(175, 155)},
         {"a"},
         {{"a", {125, 130, 100, 50}}},
         1},
        {"pressing an unselected shape drags it alone",
         {"b"},
         {down(150, 125), move(160, 145), up(160, 145)},
         {"a"},
         {{"a", {110, 120, 100, 50}}},
         1},
        {"pressing a selected shape without Shift narrows the selection to it",
         {"a", "b"},
         {down(150, 125), move(160, 145), up(160, 145)},
         {"a"},
         {{"a", {110, 120, 100, 50}}},
         1},
        {"a Shift-press adds the shape and drags both",
         {"a"},
         {down(450, 125, true), move(460, 145), up(460, 145, true)},
         {"a", "b"},
         {{"a", {110, 120, 100, 50}}, {"b", {410, 120, 100, 50}}},
         1},
        {"a group drags its visible members together",
         {},
         {down(150, 325), move(170, 335), up(170, 335)},
         {"g1", "g2"},
         {{"g1", {120, 310, 100, 50}}, {"g2", {320, 310, 100, 50}}},
         1},
        {"Shift-pressing the only selected shape drops it: the drag moves nothing",
         {"a"},
         {down(150, 125, true), move(170, 140), up(170, 140, true)},
         {},
         {},
         0},
        {"after Shift drops a group the drag moves what is still selected",
         {"a", "g1", "g2"},
         {down(150, 325, true), move(160, 345), up(160, 345, true)},
         {"a"},
         {{"a", {110, 120, 100, 50}}},
         1},
        // Locked layers.
        {"a click strictly inside a locked shape selects it", {}, {down(750, 125), up(750, 125)}, {"k"}, {}, 0},
        {"a drag from a locked shape is a marquee, not a move",
         {},
         {down(750, 125), move(760, 140), up(760, 140)},
         {"k"},
         {},
         0},
        {"pressing a selected locked shape does not move it",
         {"k"},
         {down(750, 125), move(780, 140), up(780, 140)},
         {"k"},
         {},
         0},
        {"a click on a locked shape's edge selects nothing", {}, {down(750, 100), up(750, 100)}, {}, {}, 0},
        // Connectors.
        {"a click on a route selects the connector", {"a"}, {down(300, 125), up(300, 125)}, {"c_ab"}, {}, 0},
        {"a connector on a locked layer can be clicked", {}, {down(600, 125), up(600, 125)}, {"c_bk"}, {}, 0},
        {"Shift-click adds a connector", {"a"}, {down(300, 125, true), up(300, 125, true)}, {"a", "c_ab"}, {}, 0},
        {"Shift-click removes a selected connector",
         {"a", "c_ab"},
         {down(300, 125, true), up(300, 125, true)},
         {"a"},
         {},
         0},
        {"a connector cannot be dragged", {}, {down(300, 125), move(320, 200), up(320, 200)}, {"c_ab"}, {}, 0},
        // Marquees.
        {"a marquee selects the shapes it overlaps, locked ones too, no connectors",
         {"g1"},
         {down(50, 50), move(850, 170), up(850, 170)},
         {"a", "b", "k"},
         {},
         0},
        {"a marquee does not complete a group", {}, {down(90, 290), move(210, 360), up(210, 360)}, {"g1"}, {}, 0},
        {"a marquee that only touches an edge selects nothing",
         {"b"},
         {down(200, 60), move(260, 100), up(260, 100)},
         {},
         {},
         0},
        {"a marquee touching a corner selects nothing", {}, {down(350, 60), move(400, 100), up(400, 100)}, {}, {}, 0},
        {"a marquee along a box's right side, level with it, selects nothing",
         {},
         {down(260, 110), move(200, 140), up(200, 140)},
         {},
         {},
         0},
        {"a marquee along a box's top side selects nothing",
         {},
         {down(120, 60), move(180, 100), up(180, 100)},
         {},
         {},
         0},
        {"a marquee meets no hidden shape", {}, {down(50, 480), move(650, 600), up(650, 600)}, {}, {}, 0},
        {"a Shift-marquee toggles what it meets",
         {"a"},
         {down(50, 50, true), move(550, 170), up(550, 170, true)},
         {"b"},
         {},
         0},
        {"Shift only at the press: the hits replace the selection",
         {"g1"},
         {down(50, 50, true), move(550, 170), up(550, 170, false)},
         {"a", "b"},
         {},
         0},
        {"the marquee is the last moved-to point, not the release point",
         {},
         {down(50, 50), move(250, 170), up(550, 170)},
         {"a"},
         {},
         0},
    };
    // A fresh editor for each case, so no case inherits selection, positions or history from the
    // last.
    for (const auto& c : cases) {
        Editor e = editorOn(board());
        selectExactly(e, c.before);
        play(e, c.script);
        EXPECT_EQ(e.state().selection, c.selection) << c.name;
        expectBoxes(e, c.moved, c.name);
        EXPECT_EQ(undoCount(e), c.steps) << c.name;
        // Every script ends with a release, which must always leave no gesture behind.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(e.state().gesture)) << c.name;
        // Only drags that moved something are undone here, checking that the intermediate moves
        // went unrecorded and the whole drag is one step.
        if (c.steps == 1) {
            // One undo takes the whole drag back.
            e.runCommand("edit-undo");
            expectBoxes(e, {}, std::string(c.name) + ", after undo");
        }
    }
}

TEST(GestureSelectTool, OnlyThePrimaryButtonActs) {
    Editor e = editorOn(board());
    e.doubleClick(screenOf(e, {150, 125}));  // editing a
    ASSERT_EQ(e.state().editingId, "a");
    const Point onB = screenOf(e, {450, 125});
    // Button 2 returns from pointerDown before anything else, so the move and release find no
    // gesture, b is neither selected nor moved, and the edit of a stays open.
    e.pointerDown(onB, 2, false);
    e.pointerMove(screenOf(e, {480, 160}));
    e.pointerUp(screenOf(e, {480, 160}), false);
    EXPECT_EQ(e.state().selection, Ids{"a"});
    EXPECT_EQ(e.state().editingId, "a") << "a secondary press does not end in-place editing";
    expectBoxes(e, {}, "secondary button");
}

TEST(GestureResize, HandlesFollowThePointer) {
    const struct {
        const char* name;
        // {grid snapping, guides}, the order the move test's cases use.
        Flags flags;
        int zoomIns;  // view-zoom-in commands first (20 reach the limit of 3)
        Ids before;
        Point press, to;
        // The n case: dragging the top edge to y 400 passes the bottom at 150; the height stops at
        // 24 with the bottom fixed, so y becomes 126.
        std::string shape;
        // The snapping case: the corner dragged to (203, 157) lands on the 16-unit grid at (208,
        // 160), so a becomes 108 by 60.
        Rect want;
        // With a and b selected there are no handles: the press at a's corner is within 2 units of
        // a, narrows the selection to a and moves it by (10, 10).
        Ids selection;
    } cases[] = {
        {"se: the corner follows the pointer", {}, 0, {"a"}, {200, 150}, {260, 190}, "a", {100, 100, 160, 90}, {"a"}},
        {"nw: the opposite corner stays", {}, 0, {"a"}, {100, 100}, {150, 80}, "a", {150, 80, 50, 70}, {"a"}},
        {"w: only the left edge moves", {}, 0, {"a"}, {100, 125}, {40, 300}, "a", {40, 100, 160, 50}, {"a"}},
        {"n: no side shrinks below 24", {}, 0, {"a"}, {150, 100}, {150, 400}, "a", {100, 126, 100, 24}, {"a"}},
        {"a press 5 units off the corner is on its handle",
         {},
         0,
         {"a"},
         {105, 95},
         {90, 90},
         "a",
         {90, 90, 110, 60},
         {"a"}},
        {"the resized edge lands on the grid when snapping",
         {true, false},
         0,
         {"a"},
         {200, 150},
         {203, 157},
         "a",
         {100, 100, 108, 60},
         {"a"}},
        {"a locked shape alone in the selection is resized by its handles",
         {},
         0,
         {"k"},
         {800, 125},
         {850, 125},
         "k",
         {700, 100, 150, 50},
         {"k"}},
        {"at zoom 1 a point 4 units inside the corner is the handle",
         {},
         0,
         {"a"},
         {104, 100},
         {114, 110},
         "a",
         {114, 110, 86, 40},
         {"a"}},
        {"at zoom 3 the same point is inside the shape: a move",
         {},
         20,
         {"a"},
         {104, 100},
         {114, 110},
         "a",
         {110, 110, 100, 50},
         {"a"}},
        {"with two selected there are no handles: the corner drags",
         {},
         0,
         {"a", "b"},
         {200, 150},
         {210, 160},
         "a",
         {110, 110, 100, 50},
         {"a"}},
    };
    for (const auto& c : cases) {
        Editor e = editorOn(board(c.flags));
        // Twenty zoom-ins reach zoom 3, where the point 4 units inside a's corner no longer
        // reaches the handle, so the same drag moves a by (10, 10) instead of resizing it to (114,
        // 110, 86, 40).
        for (int i = 0; i < c.zoomIns; ++i) e.runCommand("view-zoom-in");
        selectExactly(e, c.before);
        const Rect was = boxOf(e, c.shape);
        // A midpoint move comes before the last one, so the final box must depend only on the
        // press and the last point, not on the position in between.
        play(e, {down(c.press.x, c.press.y), move((c.press.x + c.to.x) / 2, (c.press.y + c.to.y) / 2),
                 move(c.to.x, c.to.y), up(c.to.x, c.to.y)});
        EXPECT_EQ(boxOf(e, c.shape), c.want) << c.name;
        EXPECT_EQ(e.state().selection, c.selection) << c.name;
        // The whole resize, both moves included, is a single undo step.
        EXPECT_EQ(undoCount(e), 1u) << c.name;
        e.runCommand("edit-undo");
        EXPECT_EQ(boxOf(e, c.shape), was) << c.name << ": one undo takes the whole resize back";
    }
}

TEST(GestureMove, GridSnappingThenSmartGuides) {
    // m moves; t (on a locked layer, still a snapping target) sits at x 296; u (hidden) would
    // pull closer if hidden shapes counted. The drag's raw offset is (197, 5).
    const struct {
        const char* name;
        Flags flags;
        // m's expected corner. With the grid of 16, raw x 197 rounds to 192 and y 5 to 0; the
        // guide then moves m by 4 so its right edge at 292 meets t's left edge at 296, giving
        // (196, 0). Without the grid the right edge at 297 is pulled 1 onto 296, giving (196, 5).
        Point at;
        // In the grid case m's right edge at 292 is 1 from hidden u's left edge at 293 but 4 from
        // t's at 296, and the guide still goes to 296, so hidden shapes are no targets.
        std::vector<Guide> guides;
    } cases[] = {
        {"grid, then the guide pulls the right edge onto t's left edge", {true, true}, {196, 0}, {{'x', 296}}},
        {"grid only: the box's corner on the grid", {true, false}, {192, 0}, {}},
        {"guide only, from the raw offset", {false, true}, {196, 5}, {{'x', 296}}},
        {"neither: the raw offset", {false, false}, {197, 5}, {}},
    };
    for (const auto& c : cases) {
        Editor e = editorOn(documentOf({pageWith({layerOf(objects({box("m", 0, 0)}), true, false, "l1"),
                                                  layerOf(objects({box("t", 296, 200)}), true, true, "l2"),
                                                  layerOf(objects({box("u", 293, 600, 10, 10)}), false, false, "l3")},
                                                 c.flags)}));
        press(e, {50, 25});
        const ChangeReport moved = drag(e, {247, 30});
        EXPECT_EQ(boxOf(e, "m"), (Rect{c.at.x, c.at.y, 100, 50})) << c.name;
        EXPECT_EQ(e.state().guides, c.guides) << c.name;
        // The report flags a change of guides: set when guides appear on the move and again when
        // the release clears them.
        EXPECT_EQ(moved.guides, !c.guides.empty()) << c.name;
        EXPECT_EQ(undoCount(e), 0u) << c.name << ": intermediate positions are not recorded";
        const ChangeReport released = release(e, {247, 30});
        EXPECT_TRUE(e.state().guides.empty()) << c.name;
        EXPECT_EQ(released.guides, !c.guides.empty()) << c.name;
        // t, a snap target on a locked layer, stays where it was.
        EXPECT_EQ(boxOf(e, "t"), (Rect{296, 200, 100, 50})) << c.name;
        EXPECT_EQ(undoCount(e), 1u) << c.name;
    }
}

TEST(GestureMove, EachMoveIsMeasuredFromThePress) {
    // With snapping on, a shape that starts off the grid lands on it; further moves do not
    // accumulate rounding because every position is the press position plus the snapped offset.
    Editor e = editorOn(documentOf({pageWith({layerOf(objects({box("m", 3, 5)}))}, {true, false})}));
    press(e, {50, 25});
    // The pointer goes right and back. The box corner 3 + dx gives 0, 16, 16, 16 and 0; the second
    // dx of 9 comes after 17 yet gives the same 16 as the first, which holds only when each
    // position is taken from the press.
    for (double dx : {1.0, 9.0, 17.0, 9.0, 0.0}) {
        drag(e, {50 + dx, 25});
        // The box corner 3 + dx rounds to the grid of 16, a half upward.
        const double want = std::floor((3 + dx) / 16 + 0.5) * 16;
        EXPECT_EQ(boxOf(e, "m").x, want) << "dx " << dx;
        // y starts at 5 and the pointer never moves vertically, so every move rounds it to 0.
        EXPECT_EQ(boxOf(e, "m").y, 0);
    }
    release(e, {50, 25});
    e.runCommand("edit-undo");
    // One undo returns the off-grid corner (3, 5): snapping never altered the recorded original.
    EXPECT_EQ(boxOf(e, "m"), (Rect{3, 5, 100, 50}));
}

// Layers as (visible, locked) pairs.
PagePtr layeredPage(const std::vector<std::pair<bool, bool>>& layers, std::vector<ObjectPtr> onLast = {}) {
    // Only the last layer gets onLast; layers are named l1, l2 and on in order, and the page has
    // grid snapping and guides on.
    std::vector<LayerPtr> out;
    for (std::size_t i = 0; i < layers.size(); ++i)
        out.push_back(layerOf(i + 1 == layers.size() ? onLast : std::vector<ObjectPtr>{}, layers[i].first,
                              layers[i].second, "l" + std::to_string(i + 1)));
    return pageWith(std::move(out), {true, true});
}

TEST(GestureDraw, SmallestSizesKindDefaultsAndEditing) {
    const struct {
        const char* name;
        Tool tool;
        const char* kind;
        Point from, to;
        const char* wantKind;
        // A drag from (300, 250) to (100, 100) normalises to corner (100, 100) with 200 by 150. A
        // drag to (130, 110) is 30 by 10 and is raised to 80 by 48; a 300 by 10 drag keeps its
        // width and takes height 48.
        Rect want;
        // The kind's default text: diamond and cloud keep theirs and open no editor, while the
        // text kind gets Text and still opens it.
        const char* text;
        bool editing;
    } cases[] = {
        {"round-rect click: 80 by 48 at the click, editor opens",
         Tool::Shape,
         "round-rect",
         {101, 103},
         {101, 103},
         "round-rect",
         {101, 103, 80, 48},
         "",
         true},
        {"diamond click: its minimum and its text, no editor",
         Tool::Shape,
         "diamond",
         {101, 103},
         {101, 103},
         "diamond",
         {101, 103, 140, 90},
         "Decision",
         false},
        {"cloud click", Tool::Shape, "cloud", {101, 103}, {101, 103}, "cloud", {101, 103, 160, 90}, "Idea", false},
        {"ellipse click: its minimum, no text, editor opens",
         Tool::Shape,
         "ellipse",
         {101, 103},
         {101, 103},
         "ellipse",
         {101, 103, 132, 56},
         "",
         true},
        {"text tool click: 120 by 36 Text, editor opens",
         Tool::Text,
         "diamond",
         {101, 103},
         {101, 103},
         "text",
         {101, 103, 120, 36},
         "Text",
         true},
        {"a drag up and to the left spans the same box",
         Tool::Shape,
         "rect",
         {300, 250},
         {100, 100},
         "rect",
         {100, 100, 200, 150},
         "",
         true},
        {"a small drag still gets the smallest size",
         Tool::Shape,
         "rect",
         {100, 100},
         {130, 110},
         "rect",
         {100, 100, 80, 48},
         "",
         true},
        {"a wide flat drag keeps its width, takes the smallest height",
         Tool::Shape,
         "rect",
         {100, 100},
         {400, 110},
         "rect",
         {100, 100, 300, 48},
         "",
         true},
        {"text tool drag keeps the dragged size",
         Tool::Text,
         "rect",
         {100, 100},
         {300, 150},
         "text",
         {100, 100, 200, 50},
         "Text",
         true},
    };
    for (const auto& c : cases) {
        Editor e = editorOn(documentOf({layeredPage({{true, false}})}));  // snapping and guides on
        e.setShapeKind(c.kind);
        e.setTool(c.tool);
        play(e, {down(c.from.x, c.from.y), move(c.to.x, c.to.y), up(c.to.x, c.to.y)});
        ASSERT_EQ(e.state().selection.size(), 1u) << c.name;
        const std::string id = e.state().selection.front();
        const Shape* s = findShape(e, id);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->kind, c.wantKind) << c.name;
        EXPECT_EQ(boxOf(e, id), c.want) << c.name << " (never snapped to the grid)";
        EXPECT_EQ(s->text, c.text) << c.name;
        EXPECT_EQ(e.state().editingId, c.editing ? std::optional<std::string>(id) : std::nullopt) << c.name;
        EXPECT_EQ(e.state().tool, c.tool) << c.name << ": the tool keeps drawing";
        // The draw is one recorded step; opening the editor adds none.
        EXPECT_EQ(undoCount(e), 1u) << c.name;
    }
}

TEST(GestureDraw, NewShapesLandOnTheFirstVisibleUnlockedLayer) {
    const struct {
        const char* name;
        std::vector<std::pair<bool, bool>> layers;  // (visible, locked)
        // Index of the layer that must receive the shape; when no layer is both visible and
        // unlocked, the first one takes it.
        std::size_t want;
    } cases[] = {
        {"hidden and locked layers are passed over", {{false, false}, {true, true}, {true, false}, {true, false}}, 2},
        {"the first layer when it qualifies", {{true, false}, {true, false}}, 0},
        {"a layer both hidden and locked is passed over", {{false, true}, {true, false}}, 1},
        {"the first layer when none qualifies", {{false, false}, {true, true}, {false, true}}, 0},
    };
    for (const auto& c : cases) {
        Editor e = editorOn(documentOf({layeredPage(c.layers)}));
        e.setTool(Tool::Shape);
        // A Shape-tool click draws a shape of the smallest size at the point.
        click(e, {100, 100});
        ASSERT_EQ(e.state().selection.size(), 1u) << c.name;
        // Every layer is checked: only the wanted one holds the new shape and the others stay
        // empty.
        for (std::size_t i = 0; i < c.layers.size(); ++i)
            EXPECT_EQ(layerContents(e, i), i == c.want ? e.state().selection : Ids{}) << c.name << ", layer " << i;
    }
}

// p, q and r on the last of three layers; the first is locked, the second visible and unlocked
// (where new connectors go).
DocumentPtr connectPage() {
    // Boxes are 100 by 50, so the centres are p (150, 125), q (450, 125) and r (150, 325), where
    // the scripts below click.
    return documentOf({layeredPage({{true, true}, {true, false}, {true, false}},
                                   objects({box("p", 100, 100), box("q", 400, 100), box("r", 100, 300)}))});
}

std::vector<std::pair<std::string, std::string>> connectorEnds(const Editor& e) {
    std::vector<std::pair<std::string, std::string>> out;
    // (from, to) shape ids of each connector, in page order.
    for (const Connector* c : pageConnectors(currentPageOf(e))) out.emplace_back(c->from.shapeId, c->to.shapeId);
    return out;
}

TEST(GestureConnect, ClickClickAndDragConnecting) {
    using Ends = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* name;
        std::vector<Step> script;
        // Ends of every connector made. First case: the press on p sets p pending and starts a
        // line; the release on p connects nothing; the press on q finds p pending and connects at
        // once, leaving no gesture for its release.
        Ends connectors;
        // The pending source after the script: a release on the source or on empty canvas keeps
        // it, a completed connection clears it, and a press on a shape after a connection sets a
        // new one.
        std::optional<std::string> pending;
    } cases[] = {
        {"click one shape, then another",
         {down(150, 125), up(150, 125), down(450, 125), up(450, 125)},
         {{"p", "q"}},
         std::nullopt},
        {"press on one shape, release on another",
         {down(150, 125), move(300, 125), move(450, 125), up(450, 125)},
         {{"p", "q"}},
         std::nullopt},
        {"press and release on the same shape never connects it to itself",
         {down(150, 125), move(170, 140), up(170, 140)},
         {},
         "p"},
        {"two clicks on the same shape connect nothing",
         {down(150, 125), up(150, 125), down(160, 130), up(160, 130)},
         {},
         "p"},
        {"an empty click between the two keeps the pending source",
         {down(150, 125), up(150, 125), down(600, 600), up(600, 600), down(450, 125), up(450, 125)},
         {{"p", "q"}},
         std::nullopt},
        {"a drag released on empty canvas keeps the pending source",
         {down(150, 125), move(600, 600), up(600, 600), down(150, 325), up(150, 325)},
         {{"p", "r"}},
         std::nullopt},
        {"a click on empty canvas does nothing", {down(600, 600), up(600, 600)}, {}, std::nullopt},
        {"after a connection the next click starts a new one",
         {down(150, 125), up(150, 125), down(450, 125), up(450, 125), down(150, 325), up(150, 325)},
         {{"p", "q"}},
         "r"},
        {"moving between the clicks creates one connector, not two",
         {down(150, 125), up(150, 125), move(300, 200), move(450, 125), down(450, 125), up(450, 125)},
         {{"p", "q"}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        Editor e = editorOn(connectPage());
        // The command leaves the connector tool chosen, as the last check of each case confirms.
        e.runCommand("insert-connector");
        // In the last case the moves between the clicks build a line; the press on q resets it
        // before connecting, so the release over q has nothing left to make a second connector
        // from.
        play(e, c.script);
        EXPECT_EQ(connectorEnds(e), c.connectors) << c.name;
        EXPECT_EQ(e.state().pendingSource, c.pending) << c.name;
        // Each connector made is exactly one undo step.
        EXPECT_EQ(undoCount(e), c.connectors.size()) << c.name;
        if (!c.connectors.empty()) {
            const Connector* made = pageConnectors(currentPageOf(e)).front();
            EXPECT_EQ(e.state().selection, Ids{made->id}) << c.name << ": the new connector is selected alone";
            // New connectors are elbow routes with automatic ports unless another kind was chosen.
            EXPECT_EQ(made->kind, "elbow") << c.name;
            EXPECT_EQ(made->from.port, "auto") << c.name;
            EXPECT_EQ(made->to.port, "auto") << c.name;
            // Layer index 1, since layer 0 is locked.
            EXPECT_EQ(layerContents(e, 1), Ids{made->id}) << c.name << ": on the first visible unlocked layer";
        }
        EXPECT_EQ(e.state().tool, Tool::Connector) << c.name;
    }
}

TEST(GestureConnect, TheLineFollowsThePointerBetweenTheClicksWithTheChosenKind) {
    Editor e = editorOn(connectPage());
    e.runCommand("format-connector-curve");  // nothing selected: only the kind for new connectors
    e.setTool(Tool::Connector);
    EXPECT_EQ(undoCount(e), 0u);
    // The click on p leaves p pending and no gesture.
    click(e, {150, 125});
    // A move with no press: with the connector tool and p pending, pointerMove builds the line
    // from p's centre (150, 125) to the pointer.
    drag(e, {300, 260});
    const auto* g = std::get_if<ConnectGesture>(&e.state().gesture);
    ASSERT_NE(g, nullptr) << "movement with a pending source shows the connecting line";
    EXPECT_EQ(g->sourceId, "p");
    EXPECT_EQ(g->sourceCentre, (Point{150, 125}));
    EXPECT_EQ(g->current, (Point{300, 260}));
    // Without the connector tool the pending source draws no line.
    e.setTool(Tool::Select);
    // The move updates the line already shown; the release on empty canvas ends it without
    // connecting, and p stays pending.
    e.pointerMove(screenOf(e, {310, 270}));
    e.pointerUp(screenOf(e, {310, 270}), false);
    // With the select tool, a move with no gesture builds no line.
    drag(e, {320, 280});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(e.state().gesture));
    e.setTool(Tool::Connector);
    // p is still pending, so one click on r connects p to r with the kind chosen before.
    click(e, {150, 325});
    ASSERT_EQ(connectorEnds(e), (std::vector<std::pair<std::string, std::string>>{{"p", "r"}}));
    EXPECT_EQ(pageConnectors(currentPageOf(e)).front()->kind, "curve");
}

TEST(GestureDoubleClick, SelectsOneShapeAloneAndEditsItWithAnyTool) {
    for (Tool tool : {Tool::Select, Tool::Shape, Tool::Connector, Tool::Pan}) {
        Editor e = editorOn(board());
        e.setTool(tool);
        // (350, 325) lies inside g2's box; a double-click selects g2 alone even though it belongs
        // to a group.
        e.doubleClick(screenOf(e, {350, 325}));
        EXPECT_EQ(e.state().selection, Ids{"g2"}) << toolName(tool) << ": a group member alone";
        EXPECT_EQ(e.state().editingId, "g2") << toolName(tool);
        EXPECT_EQ(e.state().tool, tool);
    }
    Editor e = editorOn(board());
    selectExactly(e, {"a"});
    for (Point p : {Point{600, 600}, Point{750, 125}}) {  // empty canvas; a locked shape
        // Neither point yields a shape, so the double-click returns before touching the selection
        // or editing.
        e.doubleClick(screenOf(e, p));
        EXPECT_EQ(e.state().selection, Ids{"a"});
        EXPECT_FALSE(e.state().editingId);
    }
}

TEST(GestureInPlaceEditing, KeystrokesAreUnrecordedAndLeavingIsOneStep) {
    Editor e = editorOn(board());
    e.setTool(Tool::Shape);  // round-rect: no default text, so the editor opens
    // (900, 400) is clear of every board box, so the click draws a new shape there.
    click(e, {900, 400});
    const std::string id = e.state().selection.front();
    ASSERT_EQ(e.state().editingId, id);
    ASSERT_EQ(undoCount(e), 1u);
    // Each editText call sets the whole text rather than appending.
    for (const char* typed : {"H", "Hi", "Hi!"}) {
        e.editText(typed);
        EXPECT_EQ(findShape(e, id)->text, typed);
        EXPECT_EQ(undoCount(e), 1u) << "a keystroke is no undo step";
    }
    e.endEditing();
    EXPECT_FALSE(e.state().editingId);
    // Ending the edit records the whole edit as one step on top of the draw; two undos take back
    // first the text, then the shape.
    EXPECT_EQ(undoCount(e), 2u);
    e.runCommand("edit-undo");
    EXPECT_EQ(findShape(e, id)->text, "") << "one undo returns the text as editing began";
    e.runCommand("edit-undo");
    EXPECT_EQ(findShape(e, id), nullptr);
    e.runCommand("edit-redo");
    e.runCommand("edit-redo");
    EXPECT_EQ(findShape(e, id)->text, "Hi!");
}

TEST(GestureInPlaceEditing, APressOnTheCanvasEndsTheEditAndKeepsTheText) {
    Editor e = editorOn(board());
    e.doubleClick(screenOf(e, {150, 125}));
    e.editText("first");
    e.editText("first line\nsecond");
    // The press on empty canvas ends the edit before it starts its marquee.
    click(e, {600, 600});
    EXPECT_FALSE(e.state().editingId);
    EXPECT_EQ(findShape(e, "a")->text, "first line\nsecond");
    // Both edits before the press make one step.
    EXPECT_EQ(undoCount(e), 1u);
    e.runCommand("edit-undo");
    EXPECT_EQ(findShape(e, "a")->text, "");

    // Editing another shape first ends this edit as a step of its own.
    e.doubleClick(screenOf(e, {150, 125}));
    e.editText("A");
    e.doubleClick(screenOf(e, {450, 125}));
    e.editText("B");
    e.endEditing();
    // Two steps, a's text and b's; one undo takes back only b's.
    EXPECT_EQ(undoCount(e), 2u);
    e.runCommand("edit-undo");
    EXPECT_EQ(findShape(e, "a")->text, "A");
    EXPECT_EQ(findShape(e, "b")->text, "");

    // Leaving without typing records nothing; typing with no editor open does nothing.
    const std::size_t steps = undoCount(e);
    e.doubleClick(screenOf(e, {150, 325}));
    e.endEditing();
    const DocumentPtr before = e.state().document;
    e.editText("stray");
    // The document pointer itself is unchanged, so nothing was committed at all.
    EXPECT_EQ(e.state().document, before);
    EXPECT_EQ(undoCount(e), steps);
}

TEST(GestureHistory, AClickAfterUndoKeepsRedoButARealEditIsItsOwnStep) {
    Editor e = editorOn(board());
    play(e, {down(150, 125), move(160, 125), up(160, 125)});  // a +10
    play(e, {down(450, 125), move(450, 145), up(450, 145)});  // b +20 down
    ASSERT_EQ(undoCount(e), 2u);
    e.runCommand("edit-undo");
    ASSERT_EQ(redoCount(e), 1u);

    // No move committed a page, so at release the document is still the press-time one and nothing
    // is recorded.
    click(e, {160, 130});  // press and release on a without movement
    EXPECT_EQ(undoCount(e), 1u);
    EXPECT_EQ(redoCount(e), 1u) << "a click without movement keeps the redo stack";
    e.runCommand("edit-redo");
    // Redo still brings back b's 20-unit move down.
    EXPECT_EQ(boxOf(e, "b"), (Rect{400, 120, 100, 50}));
    e.runCommand("edit-undo");

    // A real drag after an undo records a step and drops the redo stack.
    play(e, {down(150, 325), move(150, 345), up(150, 345)});  // the group down by 20
    EXPECT_EQ(undoCount(e), 2u);
    EXPECT_EQ(redoCount(e), 0u);
    e.runCommand("edit-undo");
    EXPECT_EQ(boxOf(e, "g1"), (Rect{100, 300, 100, 50})) << "the edit after the undo is a step of its own";
    // a keeps its move of 10 from the first drag.
    EXPECT_EQ(boxOf(e, "a"), (Rect{110, 100, 100, 50}));
    EXPECT_EQ(boxOf(e, "b"), (Rect{400, 100, 100, 50}));
}

TEST(GestureWheel, CtrlZoomsAboutThePointerPlainWheelPans) {
    const struct {
        const char* name;
        bool ctrl;
        double dx, dy;
        // One step of 1.08 whatever the delta's size; only its sign picks in or out, and zero
        // counts as out.
        double zoom;
        bool suppress;
    } cases[] = {
        {"Ctrl, wheel up: x 1.08", true, 0, -1, 1.08, true},
        {"one step whatever the delta", true, 0, -500, 1.08, true},
        {"Ctrl, wheel down: / 1.08", true, 0, 3, 1 / 1.08, true},
        {"a zero delta zooms out", true, 0, 0, 1 / 1.08, true},
        {"plain wheel pans, never zooms", false, 0, 40, 1, false},
        {"a horizontal wheel moves the view sideways", false, -30, 0, 1, false},
    };
    for (const auto& c : cases) {
        Editor e = editorOn(board());
        const Point pointer{300, 200};
        // The initial view has pan (48, 32) at zoom 1, so the pointer (300, 200) lies over page
        // point (252, 168).
        const ChangeReport r = e.wheel(pointer, c.dx, c.dy, c.ctrl);
        EXPECT_DOUBLE_EQ(e.state().zoom, c.zoom) << c.name;
        EXPECT_EQ(r.suppressDefault, c.suppress) << c.name;
        EXPECT_TRUE(r.view) << c.name;
        if (c.ctrl) {
            // The page point (252, 168) stays under the pointer: pan = pointer - point x zoom.
            EXPECT_DOUBLE_EQ(e.state().pan.x, 300 - 252 * c.zoom) << c.name;
            EXPECT_DOUBLE_EQ(e.state().pan.y, 200 - 168 * c.zoom) << c.name;
        } else {
            // A plain wheel subtracts the deltas: dy 40 makes pan y 32 - 40 = -8, and dx -30 makes
            // x 48 + 30 = 78.
            EXPECT_EQ(e.state().pan, (Point{48 - c.dx, 32 - c.dy})) << c.name;
        }
    }
}

TEST(GestureWheel, ZoomStopsAtItsLimitsWithThePointStillUnderThePointer) {
    Editor e = editorOn(board());
    const Point pointer{313, 187};
    const Point under = pageOf(e, pointer);
    for (double dy : {-1.0, 1.0}) {  // in to the top, then out to the bottom
        // Forty steps each way: 1.08 to the 40th is about 21.7, well past 3 from 1, and 3 down to
        // 0.25 needs about 33 steps, so both limits are reached.
        for (int i = 0; i < 40; ++i) {
            e.wheel(pointer, 0, dy, true);
            EXPECT_GE(e.state().zoom, 0.25);
            EXPECT_LE(e.state().zoom, 3);
            // After every step, limit steps included, the pointer still lies over the same page
            // point, within 1e-9.
            EXPECT_NEAR(pageOf(e, pointer).x, under.x, 1e-9);
            EXPECT_NEAR(pageOf(e, pointer).y, under.y, 1e-9);
        }
        EXPECT_EQ(e.state().zoom, dy < 0 ? 3 : 0.25);
    }
}

TEST(GestureSpace, SpaceModePansAndOnlyStartsFromTheCanvas) {
    Editor e = editorOn(board());
    const ChangeReport on = e.keyDown({" "}, false, false);
    EXPECT_TRUE(on.suppressDefault);
    EXPECT_TRUE(e.state().spaceMode);
    // A press on a shape now pans instead of selecting or moving.
    e.pointerDown({198, 157}, 0, false);
    e.pointerMove({210, 170});
    e.keyUp(" ");  // a pan that has begun continues until release
    e.pointerMove({228, 177});
    e.pointerUp({228, 177}, false);
    // Screen travel (12, 13) then (18, 7) sums to (30, 20), which on pan (48, 32) gives (78, 52).
    EXPECT_EQ(e.state().pan, (Point{78, 52}));
    EXPECT_TRUE(e.state().selection.empty());
    expectBoxes(e, {}, "space pan");
    // keyUp turned Space mode off even though the pan it began ran on to the release.
    EXPECT_FALSE(e.state().spaceMode);
    click(e, {150, 125});
    EXPECT_EQ(e.state().selection, Ids{"a"}) << "Space released: presses select again";

    KeyEvent inField{" "};
    inField.targetIsTextField = true;
    EXPECT_FALSE(e.keyDown(inField, false, false).suppressDefault) << "a space typed into a field stays a space";
    EXPECT_FALSE(e.state().spaceMode);
    EXPECT_FALSE(e.keyDown({" "}, true, false).suppressDefault);
    EXPECT_FALSE(e.state().spaceMode) << "an auto-repeat does not turn Space mode on";
}

TEST(GestureSpace, ThePanToolPans) {
    Editor e = editorOn(board());
    e.runCommand("view-zoom-in");
    e.setTool(Tool::Pan);
    e.pointerDown({198, 157}, 0, false);
    e.pointerMove({190, 150});
    // Screen travel of (-8, -7) then (-12, -3), (-20, -10) in all, applied to pan unscaled by the
    // zoom.
    e.pointerMove({178, 147});
    e.pointerUp({178, 147}, false);
    EXPECT_EQ(e.state().pan, (Point{28, 22})) << "screen pixels, whatever the zoom";
    EXPECT_TRUE(e.state().selection.empty());
    // Panning changes only the view, so nothing is recorded.
    EXPECT_EQ(undoCount(e), 0u);
}

}  // namespace
}  // namespace tavrin
