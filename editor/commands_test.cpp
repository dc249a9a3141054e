// The editing and view commands by menu id, run through the Editor against the board of
// editor_test_support.hpp: what each does to the page, the selection, the view and the history,
// and that each silently does nothing when its precondition is not met.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "editor/editor_test_support.hpp"

namespace tavrin {
namespace {

using namespace tavrin::testing;
using Ids = std::vector<std::string>;

// The board's three layers in stacking order before any command; the test names show the second
// layer, holding k and c_bk, is locked.
const Ids kL1 = {"a", "b", "g1", "g2", "c_ab"};
const Ids kL2 = {"k", "c_bk"};
const Ids kL3 = {"h", "g3"};

// Runs a command that must change nothing at all: same document, no step, not dirty.
void expectNoEffect(Editor& e, std::string_view id, const std::string& name) {
    // Comparing the document pointer rather than its contents catches any commit at all, since a
    // commit puts a new document in place even when nothing differs.
    const DocumentPtr before = e.state().document;
    const Ids selection = e.state().selection;
    const std::size_t steps = undoCount(e);
    const bool dirty = e.state().dirty;
    const ChangeReport r = e.runCommand(id);
    EXPECT_EQ(e.state().document, before) << name;
    EXPECT_FALSE(r.document) << name;
    EXPECT_EQ(e.state().selection, selection) << name;
    EXPECT_EQ(undoCount(e), steps) << name;
    EXPECT_EQ(e.state().dirty, dirty) << name;
}

// Linear search of the current page. The pointer only lives as long as the current document, so
// look again after each command.
const DiagramObject* findObject(const Editor& e, const std::string& id) {
    for (const ObjectPtr& o : allObjects(currentPageOf(e)))
        if (objectId(*o) == id) return o.get();
    return nullptr;
}

// Each case checks four things: the originals keep their places on the first layer, the copies are
// appended after them, the other two layers are untouched, and one undo step takes every copy
// away.
TEST(CommandDuplicate, CopiesShapesAndConnectorsWithBothEndsToTheFirstVisibleUnlockedLayer) {
    const struct {
        const char* name;
        Ids selection;
        Ids copied;  // the originals, in the order their copies are added: shapes, then connectors
    } cases[] = {
        {"one shape", {"a"}, {"a"}},
        {"a connector with both ends selected", {"a", "b", "c_ab"}, {"a", "b", "c_ab"}},
        {"document order, not selection order", {"c_ab", "b", "a"}, {"a", "b", "c_ab"}},
        {"a connector with one end selected is left out", {"a", "c_ab"}, {"a"}},
        {"an unselected connector between selected shapes is left out", {"a", "b"}, {"a", "b"}},
        {"copies of a locked layer's objects land on the first usable layer", {"b", "k", "c_bk"}, {"b", "k", "c_bk"}},
        {"group members keep a group of their own", {"g1", "a", "g2"}, {"a", "g1", "g2"}},
    };
    for (const auto& c : cases) {
        Editor e = editorOn(board());
        selectExactly(e, c.selection);
        e.runCommand("edit-duplicate");
        // Copies always land at the end of the first layer, even those of k and c_bk from the
        // locked second layer.
        const Ids l1 = layerContents(e, 0);
        ASSERT_EQ(l1.size(), kL1.size() + c.copied.size()) << c.name;
        EXPECT_TRUE(std::equal(kL1.begin(), kL1.end(), l1.begin())) << c.name;
        EXPECT_EQ(layerContents(e, 1), kL2) << c.name;
        EXPECT_EQ(layerContents(e, 2), kL3) << c.name;
        // The copies are the tail of the first layer and must also be the new selection, in the
        // same order.
        const Ids copies(l1.begin() + static_cast<std::ptrdiff_t>(kL1.size()), l1.end());
        EXPECT_EQ(e.state().selection, copies) << c.name << ": the copies are selected, the originals are not";
        EXPECT_EQ(undoCount(e), 1u) << c.name;

        // Originals are paired with copies by position. This holds because both lists put shapes
        // before connectors, in document order.
        std::map<std::string, std::string> copyOf;
        for (std::size_t i = 0; i < copies.size(); ++i) copyOf[c.copied[i]] = copies[i];
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const DiagramObject* original = findObject(e, c.copied[i]);
            const DiagramObject* copy = findObject(e, copies[i]);
            ASSERT_TRUE(original && copy) << c.name;
            EXPECT_NE(copies[i], c.copied[i]) << c.name;
            if (const Shape* s = asShape(*original)) {
                const Shape* d = asShape(*copy);
                ASSERT_NE(d, nullptr) << c.name;
                // rfind with position 0 tests only for the prefix.
                EXPECT_EQ(d->id.rfind("s_", 0), 0u) << c.name;
                // Same size, moved by 24 on each axis.
                EXPECT_EQ((Rect{d->x, d->y, d->w, d->h}), (Rect{s->x + 24, s->y + 24, s->w, s->h})) << c.name;
                EXPECT_EQ(d->kind, s->kind) << c.name;
                EXPECT_EQ(d->text, s->text) << c.name;
                EXPECT_EQ(d->groupId, s->groupId ? std::optional<std::string>("copy-" + *s->groupId) : std::nullopt)
                    << c.name;
            } else {
                const Connector* o = asConnector(*original);
                const Connector* d = asConnector(*copy);
                ASSERT_NE(d, nullptr) << c.name;
                EXPECT_EQ(d->id.rfind("c_", 0), 0u) << c.name;
                // A copied connector must join the copies of its ends, not the originals.
                EXPECT_EQ(d->from.shapeId, copyOf[o->from.shapeId]) << c.name;
                EXPECT_EQ(d->to.shapeId, copyOf[o->to.shapeId]) << c.name;
                EXPECT_EQ(d->from.port, o->from.port) << c.name;
                EXPECT_EQ(d->kind, o->kind) << c.name;
                EXPECT_EQ(d->endArrow, o->endArrow) << c.name;
            }
        }
        // One undo removes every copy, connectors included.
        e.runCommand("edit-undo");
        EXPECT_EQ(layerContents(e, 0), kL1) << c.name;
    }
}

// a sits at 100,100, so the first copy is at 124,124. Duplicating that copy, which is now the
// selected object, adds another 24 on each axis.
TEST(CommandDuplicate, TwiceCopiesTheCopiesAndNothingCopiesNothing) {
    Editor e = editorOn(board());
    selectExactly(e, {"a"});
    e.runCommand("edit-duplicate");
    const std::string first = e.state().selection.at(0);
    e.runCommand("edit-duplicate");
    ASSERT_EQ(e.state().selection.size(), 1u);
    const std::string second = e.state().selection.at(0);
    EXPECT_NE(first, second);
    EXPECT_EQ(boxOf(e, first), (Rect{124, 124, 100, 50}));
    EXPECT_EQ(boxOf(e, second), (Rect{148, 148, 100, 50})) << "48 from the first shape";
    EXPECT_EQ(undoCount(e), 2u);

    Editor fresh = editorOn(board());
    selectExactly(fresh, {"c_ab"});
    // First only a connector whose ends are unselected, then nothing at all: both must keep the
    // same document pointer and add no step.
    expectNoEffect(fresh, "edit-duplicate", "a connector without its ends");
    selectExactly(fresh, {});
    expectNoEffect(fresh, "edit-duplicate", "nothing selected");
}

TEST(CommandDuplicate, CopiesOfTheSameGroupTwiceFormOneGroup) {
    Editor e = editorOn(board());
    // g1 and g2 belong to group G, so both rounds of copies get copy-G.
    selectExactly(e, {"g1", "g2"});
    e.runCommand("edit-duplicate");
    const Ids firstCopies = e.state().selection;
    selectExactly(e, {"g1", "g2"});
    e.runCommand("edit-duplicate");
    const Ids secondCopies = e.state().selection;
    for (const Ids* set : {&firstCopies, &secondCopies})
        for (const std::string& id : *set) EXPECT_EQ(findShape(e, id)->groupId, "copy-G");
    // A click on one copy now selects all four: the two sets are one group.
    click(e, {150, 349});
    Ids want = firstCopies;
    want.insert(want.end(), secondCopies.begin(), secondCopies.end());
    EXPECT_EQ(e.state().selection, want);
}

// Deleting a shape also removes the connectors attached to it wherever they lie, and one undo
// brings all three layers back.
TEST(CommandDelete, TakesAttachedConnectorsOnEveryLayer) {
    const struct {
        const char* name;
        Ids selection;  // "*" selects all with Ctrl+A
        Ids l1, l2, l3;
    } cases[] = {
        {"a shape takes its unselected connector along", {"a"}, {"b", "g1", "g2"}, kL2, kL3},
        {"a connector on a locked layer goes with its shape", {"b"}, {"a", "g1", "g2"}, {"k"}, kL3},
        {"a connector alone", {"c_bk"}, kL1, {"k"}, kL3},
        {"Select all reaches hidden and locked layers", {"*"}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        Editor e = editorOn(board());
        // The select-all case goes through the key handler rather than selectExactly.
        if (c.selection == Ids{"*"}) e.keyDown({"a", true}, false, false);
        else selectExactly(e, c.selection);
        e.runCommand("edit-delete");
        EXPECT_EQ(layerContents(e, 0), c.l1) << c.name;
        EXPECT_EQ(layerContents(e, 1), c.l2) << c.name;
        EXPECT_EQ(layerContents(e, 2), c.l3) << c.name;
        EXPECT_TRUE(e.state().selection.empty()) << c.name;
        EXPECT_EQ(undoCount(e), 1u) << c.name;
        e.runCommand("edit-undo");
        EXPECT_EQ(layerContents(e, 0), kL1) << c.name;
        EXPECT_EQ(layerContents(e, 1), kL2) << c.name;
        EXPECT_EQ(layerContents(e, 2), kL3) << c.name;
    }
    Editor e = editorOn(board());
    expectNoEffect(e, "edit-delete", "nothing selected");
}

// Restacking moves the chosen objects within their own layers only and keeps the selection. With k
// and a brought to the front, the first layer becomes b, g1, g2, c_ab, a and the second c_bk, k.
TEST(CommandArrange, FrontAndBackRestackWithinEachLayer) {
    const struct {
        const char* name;
        const char* command;
        Ids selection;
        Ids l1, l2;
    } cases[] = {
        {"to front, each within its own layer",
         "arrange-front",
         {"k", "a"},
         {"b", "g1", "g2", "c_ab", "a"},
         {"c_bk", "k"}},
        {"to back keeps document order among the chosen",
         "arrange-back",
         {"c_ab", "b"},
         {"b", "c_ab", "a", "g1", "g2"},
         kL2},
        {"to front of objects already in front", "arrange-front", {"g2", "c_ab"}, kL1, kL2},
    };
    for (const auto& c : cases) {
        Editor e = editorOn(board());
        const std::vector<std::string> layerIds = {"l1", "l2", "l3"};
        selectExactly(e, c.selection);
        e.runCommand(c.command);
        EXPECT_EQ(layerContents(e, 0), c.l1) << c.name;
        EXPECT_EQ(layerContents(e, 1), c.l2) << c.name;
        EXPECT_EQ(layerContents(e, 2), kL3) << c.name;
        std::vector<std::string> order;
        for (const LayerPtr& l : currentPageOf(e).layers) order.push_back(l->id);
        EXPECT_EQ(order, layerIds) << c.name << ": layers keep their order";
        EXPECT_EQ(e.state().selection, c.selection) << c.name;
    }
    Editor e = editorOn(board());
    expectNoEffect(e, "arrange-front", "front with nothing selected");
    expectNoEffect(e, "arrange-back", "back with nothing selected");
}

// In the second case g1 leaves group G for the new group, while g2 and g3 stay in G; b is checked
// to show an unselected shape gains no group.
TEST(CommandGroup, GroupingMergesAndUngroupingTakesOnlyTheSelected) {
    const struct {
        const char* name;
        const char* command;
        Ids selection;
        // Shapes expected to share one new group id; others and their expected group id.
        Ids newGroup;
        std::map<std::string, std::optional<std::string>> groups;
    } cases[] = {
        {"two shapes", "arrange-group", {"a", "b"}, {"a", "b"}, {{"g1", "G"}}},
        {"a member of another group joins the new one, the rest stay",
         "arrange-group",
         {"g1", "a"},
         {"a", "g1"},
         {{"g2", "G"}, {"g3", "G"}, {"b", std::nullopt}}},
        {"connectors are ignored when counting", "arrange-group", {"a", "b", "c_ab"}, {"a", "b"}, {}},
        {"ungroup one member of a three-shape group",
         "arrange-ungroup",
         {"g1"},
         {},
         {{"g1", std::nullopt}, {"g2", "G"}, {"g3", "G"}}},
    };
    for (const auto& c : cases) {
        Editor e = editorOn(board());
        selectExactly(e, c.selection);
        e.runCommand(c.command);
        EXPECT_EQ(undoCount(e), 1u) << c.name;
        if (!c.newGroup.empty()) {
            // The new group id is read from the first shape and must carry the g_ prefix of newId.
            const std::optional<std::string> g = findShape(e, c.newGroup.front())->groupId;
            ASSERT_TRUE(g) << c.name;
            EXPECT_EQ(g->rfind("g_", 0), 0u) << c.name;
            for (const std::string& id : c.newGroup) EXPECT_EQ(findShape(e, id)->groupId, g) << c.name << ": " << id;
        }
        for (const auto& [id, group] : c.groups) EXPECT_EQ(findShape(e, id)->groupId, group) << c.name << ": " << id;
    }
    // Cases below the thresholds must make no commit: fewer than two shapes for grouping, or no
    // grouped shape for ungrouping.
    const struct {
        const char* name;
        const char* command;
        Ids selection;
    } nothing[] = {
        {"group of one shape and one connector", "arrange-group", {"a", "c_ab"}},
        {"group of one shape", "arrange-group", {"g1"}},
        {"ungroup without a grouped shape", "arrange-ungroup", {"a", "b", "c_ab"}},
        {"ungroup with nothing selected", "arrange-ungroup", {}},
    };
    for (const auto& c : nothing) {
        Editor e = editorOn(board());
        selectExactly(e, c.selection);
        expectNoEffect(e, c.command, c.name);
    }
}

TEST(CommandArrange, AlignAndDistributeTheSelectedShapes) {
    // a (100,100,100,50) and z (300,200,50,100): their box spans x 100..350, y 100..300.
    const auto twoShapes = [] {
        return documentOf({pageWith(
            {layerOf(objects({box("a", 100, 100), box("z", 300, 200, 50, 100)}, {connectorWithId("c", "a", "z")}))})});
    };
    // Centre lines up on x 225, the middle of 100..350, so a (width 100) goes to 175 and z (width
    // 50) to 200. Middle lines up on y 200, so a (height 50) goes to 175 and z (height 100) to
    // 150. Right and bottom line the far edges up on 350 and 300. The selected connector c is
    // ignored.
    const struct {
        const char* command;
        Point a, z;
    } aligns[] = {
        {"arrange-align-left", {100, 100}, {100, 200}},   {"arrange-align-center", {175, 100}, {200, 200}},
        {"arrange-align-right", {250, 100}, {300, 200}},  {"arrange-align-top", {100, 100}, {300, 100}},
        {"arrange-align-middle", {100, 175}, {300, 150}}, {"arrange-align-bottom", {100, 250}, {300, 200}},
    };
    for (const auto& c : aligns) {
        Editor e = editorOn(twoShapes());
        selectExactly(e, {"a", "z", "c"});
        e.runCommand(c.command);
        EXPECT_EQ(boxOf(e, "a"), (Rect{c.a.x, c.a.y, 100, 50})) << c.command;
        EXPECT_EQ(boxOf(e, "z"), (Rect{c.z.x, c.z.y, 50, 100})) << c.command;
        EXPECT_EQ(undoCount(e), 1u) << c.command;
    }
    {
        Editor e = editorOn(twoShapes());
        selectExactly(e, {"a", "c"});
        // a with the connector c is one shape, and a with z is only two.
        expectNoEffect(e, "arrange-align-left", "align needs two shapes");
        selectExactly(e, {"a", "z"});
        expectNoEffect(e, "arrange-distribute-h", "distribute needs three shapes");
    }

    // Three shapes: the outer ones stay, the gaps become equal.
    const auto threeShapes = [] {
        return documentOf({pageWith({layerOf(
            objects({box("p1", 0, 0, 100, 50), box("p2", 130, 300, 50, 40), box("p3", 400, 100, 100, 50)}))})});
    };
    // Distribution goes by position on its axis, not by selection order. Horizontally p2 is in the
    // middle, so its x becomes 100 + 125. Vertically p1 (0..50) and p2 (300..340) are the outer
    // shapes, so p3 moves to 50 + 100 = 150 while p2 keeps y 300.
    const struct {
        const char* command;
        Point p2, p3;
    } distributes[] = {
        {"arrange-distribute-h", {225, 300}, {400, 100}},  // widths 250 over 500: gaps of 125
        {"arrange-distribute-v", {130, 300}, {400, 150}},  // heights 140 over 340: gaps of 100
    };
    for (const auto& c : distributes) {
        Editor e = editorOn(threeShapes());
        selectExactly(e, {"p1", "p2", "p3"});
        e.runCommand(c.command);
        EXPECT_EQ(boxOf(e, "p1"), (Rect{0, 0, 100, 50})) << c.command;
        EXPECT_EQ(boxOf(e, "p2"), (Rect{c.p2.x, c.p2.y, 50, 40})) << c.command;
        EXPECT_EQ(boxOf(e, "p3"), (Rect{c.p3.x, c.p3.y, 100, 50})) << c.command;
        EXPECT_EQ(undoCount(e), 1u) << c.command;
    }
}

// Each shape flips on its own state: 700 and 900 count as bold and fall to 500, and 600 and the
// default rise to 700. The connector in the selection is skipped.
TEST(CommandFormat, BoldAndItalicToggleEachShapeOnItsOwn) {
    const auto doc = [] {
        Shape bold = box("bold", 100, 100);
        bold.style.fontWeight = 700;
        bold.style.fontStyle = "italic";
        Shape heavy = box("heavy", 400, 100);
        heavy.style.fontWeight = 900;
        Shape semi = box("semi", 100, 300);
        semi.style.fontWeight = 600;
        return documentOf({pageWith(
            {layerOf(objects({bold, heavy, semi, box("plain", 400, 300)}, {connectorWithId("c", "bold", "heavy")}))})});
    };
    Editor e = editorOn(doc());
    selectExactly(e, {"bold", "heavy", "semi", "plain", "c"});
    e.runCommand("format-bold");
    const std::map<std::string, double> weights = {{"bold", 500}, {"heavy", 500}, {"semi", 700}, {"plain", 700}};
    for (const auto& [id, w] : weights) EXPECT_EQ(findShape(e, id)->style.fontWeight, w) << id;
    e.runCommand("format-italic");
    const std::map<std::string, std::string> styles = {
        {"bold", "normal"}, {"heavy", "italic"}, {"semi", "italic"}, {"plain", "italic"}};
    for (const auto& [id, s] : styles) EXPECT_EQ(findShape(e, id)->style.fontStyle, s) << id;
    EXPECT_EQ(undoCount(e), 2u);
    // Undo takes back only the italic step, so bold is italic again but keeps the 500 from the
    // bold step.
    e.runCommand("edit-undo");
    EXPECT_EQ(findShape(e, "bold")->style.fontStyle, "italic");
    EXPECT_EQ(findShape(e, "bold")->style.fontWeight, 500);

    // With only a connector selected, neither toggle has a shape, so neither may commit.
    selectExactly(e, {"c"});
    expectNoEffect(e, "format-bold", "bold with only a connector");
    expectNoEffect(e, "format-italic", "italic with only a connector");
}

TEST(CommandFormat, ConnectorKindChangesTheSelectedConnectorsAndNewOnes) {
    Editor e = editorOn(board());
    selectExactly(e, {"a", "c_bk"});
    // a is selected too, but only connectors change, and the unselected c_ab keeps elbow. The
    // report flags the tool because the kind for new connectors changed.
    const ChangeReport r = e.runCommand("format-connector-straight");
    EXPECT_EQ(findConnector(e, "c_bk")->kind, "straight") << "a connector on a locked layer too";
    EXPECT_EQ(findConnector(e, "c_ab")->kind, "elbow");
    EXPECT_EQ(e.state().connectorKind, "straight");
    EXPECT_TRUE(r.tool);
    EXPECT_EQ(undoCount(e), 1u);

    // With no connector selected, only the state's kind changes: the document pointer stays the
    // same and there is still one step.
    selectExactly(e, {"a"});
    const DocumentPtr before = e.state().document;
    e.runCommand("format-connector-curve");
    EXPECT_EQ(e.state().connectorKind, "curve");
    EXPECT_EQ(e.state().document, before) << "no connector selected: only the kind for new ones";
    EXPECT_EQ(undoCount(e), 1u);
}

TEST(CommandPage, AddPageAppendsAndShowsIt) {
    Editor e = editorOn(board());
    // The board starts with one page, so two inserts name Page 2 and Page 3 from the count. Undo
    // drops the last page and leaves the second one current.
    e.runCommand("insert-page");
    e.runCommand("insert-page");
    const Document& d = *e.state().document;
    ASSERT_EQ(d.pages.size(), 3u);
    EXPECT_EQ(d.pages[1]->name, "Page 2");
    EXPECT_EQ(d.pages[2]->name, "Page 3");
    EXPECT_EQ(d.currentPageId, d.pages[2]->id);
    EXPECT_EQ(undoCount(e), 2u);
    e.runCommand("edit-undo");
    EXPECT_EQ(e.state().document->pages.size(), 2u);
    EXPECT_EQ(e.state().document->currentPageId, e.state().document->pages[1]->id);
}

TEST(CommandView, GridSnapAndGuidesTogglesMakeNoStepButMarkTheDocument) {
    const struct {
        const char* command;
        bool (*flag)(const Page&);
    } cases[] = {
        {"view-grid", [](const Page& p) { return p.grid.visible; }},
        {"view-snap", [](const Page& p) { return p.grid.snap; }},
        {"view-guides", [](const Page& p) { return p.guides; }},
    };
    for (const auto& c : cases) {
        // The toggle adds no undo step but marks the document dirty, and a second toggle restores
        // the flag.
        Editor e = editorOn(board({true, true}));
        const bool was = c.flag(currentPageOf(e));
        const ChangeReport r = e.runCommand(c.command);
        EXPECT_EQ(c.flag(currentPageOf(e)), !was) << c.command;
        EXPECT_TRUE(e.state().dirty) << c.command;
        EXPECT_TRUE(r.dirty) << c.command;
        EXPECT_EQ(undoCount(e), 0u) << c.command;
        e.runCommand(c.command);
        EXPECT_EQ(c.flag(currentPageOf(e)), was) << c.command;

        // After a recorded edit, a toggle, then an undo: the restored document's flag.
        selectExactly(e, {"a"});
        e.runCommand("edit-delete");
        // The delete is the only step. Undoing it brings back a and the flag from before this
        // toggle; redo brings back both the deletion and the toggled flag.
        e.runCommand(c.command);
        ASSERT_EQ(undoCount(e), 1u) << c.command;
        e.runCommand("edit-undo");
        EXPECT_EQ(c.flag(currentPageOf(e)), was) << c.command;
        EXPECT_NE(findShape(e, "a"), nullptr) << c.command;
        e.runCommand("edit-redo");
        EXPECT_EQ(c.flag(currentPageOf(e)), !was) << c.command << ": redo returns the document as undo left it";
        EXPECT_EQ(findShape(e, "a"), nullptr) << c.command;
    }
}

// Zoom moves in steps of 0.1 and is held within 0.25..3. From 1, seven steps out reach 0.3, the
// eighth stops at 0.25 and the ninth stays there. Twenty-five steps in would pass 3. Pan and the
// dirty flag are untouched.
TEST(CommandView, ZoomStepsAndLimits) {
    const struct {
        const char* name;
        std::vector<const char*> commands;
        double zoom;
    } cases[] = {
        {"in adds 0.1", {"view-zoom-in"}, 1.1},
        {"out takes 0.1", {"view-zoom-out"}, 0.9},
        {"in stops at 3", std::vector<const char*>(25, "view-zoom-in"), 3},
        {"out from 0.3 goes to 0.25 and stays", std::vector<const char*>(9, "view-zoom-out"), 0.25},
        {"actual size", {"view-zoom-in", "view-zoom-in", "view-zoom-0"}, 1},
    };
    for (const auto& c : cases) {
        Editor e = editorOn(board());
        for (const char* id : c.commands) e.runCommand(id);
        EXPECT_NEAR(e.state().zoom, c.zoom, 1e-12) << c.name;
        EXPECT_GE(e.state().zoom, 0.25) << c.name;
        EXPECT_LE(e.state().zoom, 3) << c.name;
        EXPECT_EQ(e.state().pan, (Point{48, 32})) << c.name << ": the steps leave the pan";
        EXPECT_FALSE(e.state().dirty) << c.name;
    }
}

TEST(CommandView, ZoomToFitCentresTheContentBox) {
    // An empty page fits as a 1600 by 1100 box at the origin. At 800 by 600, zoom = min(800/1600,
    // 600/1100) = 0.5 and pan = ((800 − 800)/2, (600 − 550)/2) = (0, 25). Zoom is clamped to
    // 0.25..1.5: at 10000 square, pan x = (10000 − 2400)/2 = 3800; at 100 square, (100 − 400)/2 =
    // −150. A box away from the origin is centred, then shifted by its corner times the zoom.
    const auto pageWithShapes = [](std::vector<Shape> visible, std::vector<Shape> hidden = {}) {
        return documentOf({pageWith(
            {layerOf(objects(std::move(visible))), layerOf(objects(std::move(hidden)), false, false, "hidden")})});
    };
    // The box's width and height ratios to the viewport; the smaller one must win so that the
    // whole box shows.
    const double near = std::min(800.0 / 1638, 600.0 / 1138);  // box (-38, -38, 1638, 1138)
    const struct {
        const char* name;
        DocumentPtr doc;
        double w, h;
        double zoom;
        Point pan;
    } cases[] = {
        {"an empty page fits the page", pageWithShapes({}), 800, 600, 0.5, {0, 25}},
        {"hidden shapes do not count", pageWithShapes({}, {box("far", 5000, 5000)}), 800, 600, 0.5, {0, 25}},
        {"a shape near the corner: the box still reaches the page's far edges",
         pageWithShapes({box("s", 10, 10)}),
         800,
         600,
         near,
         {(800 - 1638 * near) / 2 + 38 * near, (600 - 1138 * near) / 2 + 38 * near}},
        {"at most 1.5", pageWithShapes({}), 10000, 10000, 1.5, {3800, 4175}},
        {"at least 0.25", pageWithShapes({}), 100, 100, 0.25, {-150, -87.5}},
        {"a shape beyond the page",
         pageWithShapes({box("s", 1700, 1200)}),
         800,
         600,
         1.5,
         {(800 - 196 * 1.5) / 2 - 1652 * 1.5, (600 - 146 * 1.5) / 2 - 1152 * 1.5}},
    };
    for (const auto& c : cases) {
        Editor e = editorOn(c.doc);
        // The fit is computed from the viewport, so it must be set before the command runs.
        e.setViewport(c.w, c.h);
        const ChangeReport r = e.runCommand("view-zoom-fit");
        EXPECT_DOUBLE_EQ(e.state().zoom, c.zoom) << c.name;
        EXPECT_NEAR(e.state().pan.x, c.pan.x, 1e-9) << c.name;
        EXPECT_NEAR(e.state().pan.y, c.pan.y, 1e-9) << c.name;
        EXPECT_TRUE(r.view) << c.name;
        EXPECT_FALSE(e.state().dirty) << c.name;
    }
}

// Shape inserts set both tool and kind. The text and connector inserts keep the kind chosen by
// setShapeKind, which is why it is set to ellipse first.
TEST(CommandIds, InsertCommandsArmATool) {
    const struct {
        const char* id;
        Tool tool;
        const char* shapeKind;
    } cases[] = {
        {"insert-rect", Tool::Shape, "rect"},       {"insert-round-rect", Tool::Shape, "round-rect"},
        {"insert-ellipse", Tool::Shape, "ellipse"}, {"insert-diamond", Tool::Shape, "diamond"},
        {"insert-text", Tool::Text, "ellipse"},     {"insert-connector", Tool::Connector, "ellipse"},
    };
    for (const auto& c : cases) {
        Editor e = editorOn(board());
        e.setShapeKind("ellipse");
        const DocumentPtr before = e.state().document;
        const ChangeReport r = e.runCommand(c.id);
        EXPECT_EQ(e.state().tool, c.tool) << c.id;
        EXPECT_EQ(e.state().shapeKind, c.shapeKind) << c.id;
        EXPECT_EQ(e.state().document, before) << c.id << ": places nothing";
        EXPECT_TRUE(r.tool) << c.id;
    }
}

TEST(CommandIds, ThePagesCommandsComeBackAndUnknownIdsAreIgnored) {
    // One id a line, so that a row can be added or dropped alone.
    // clang-format off
    for (const char* id : {"file-new",
                           "file-new-template",
                           "file-open",
                           "file-open-recent",
                           "file-save",
                           "file-save-as",
                           "file-export-png",
                           "file-export-svg",
                           "file-export-pdf",
                           "file-print",
                           "view-appearance-light",
                           "view-appearance-dark",
                           "view-appearance-system",
                           "view-palette-miami",
                           "help-tips",
                           "help-account",
                           "help-about"}) {
        // clang-format on
        Editor e = editorOn(board());
        selectExactly(e, {"a"});
        const DocumentPtr before = e.state().document;
        // Page-owned ids come back unchanged in pageAction, with document and selection untouched.
        const ChangeReport r = e.runCommand(id);
        EXPECT_EQ(r.pageAction, id);
        EXPECT_EQ(e.state().document, before) << id;
        EXPECT_EQ(e.state().selection, Ids{"a"}) << id;
    }
    // Near misses are not commands: ids differing in case, a trailing space, or a bare or unknown
    // palette name report nothing and change neither selection nor tool.
    for (const char* id : {"", "edit-cut", "edit-copy", "edit-paste", "insert-triangle", "view-zoom", "EDIT-UNDO",
                           "edit-undo ", "cut-del", "select-all", "view-palette-ocean", "view-palette-"}) {
        Editor e = editorOn(board());
        selectExactly(e, {"a"});
        const ChangeReport r = e.runCommand(id);
        EXPECT_EQ(r.pageAction, "") << "'" << id << "'";
        EXPECT_FALSE(r.document || r.selection || r.tool || r.view || r.dirty) << "'" << id << "'";
        EXPECT_EQ(e.state().selection, Ids{"a"}) << "'" << id << "'";
        EXPECT_EQ(e.state().tool, Tool::Select) << "'" << id << "'";
    }
}

TEST(CommandUndo, RestoresTheDocumentOnlyAndNothingWhenEmpty) {
    Editor e = editorOn(board());
    // With an empty history, neither undo nor redo touches the document or marks it dirty.
    const ChangeReport none = e.runCommand("edit-undo");
    EXPECT_FALSE(none.document);
    EXPECT_FALSE(e.state().dirty) << "an undo with nothing to undo does not mark the document";
    EXPECT_FALSE(e.runCommand("edit-redo").document);

    // The drag moves a 20 to the right, which is the only recorded step. The selection, zoom, tool
    // and save that follow are not steps, so undo restores a's box, keeps all of them, and leaves
    // the document dirty after the save.
    play(e, {down(150, 125), move(170, 125), up(170, 125)});
    selectExactly(e, {"b"});
    e.runCommand("view-zoom-in");
    e.runCommand("insert-connector");
    e.markSaved("board.tavrin", std::nullopt);
    const ChangeReport r = e.runCommand("edit-undo");
    EXPECT_EQ(boxOf(e, "a"), (Rect{100, 100, 100, 50}));
    EXPECT_TRUE(r.document);
    EXPECT_TRUE(r.history);
    EXPECT_TRUE(e.state().dirty);
    EXPECT_EQ(e.state().selection, Ids{"b"});
    EXPECT_EQ(e.state().tool, Tool::Connector);
    EXPECT_NEAR(e.state().zoom, 1.1, 1e-12);
    e.runCommand("edit-redo");
    EXPECT_EQ(boxOf(e, "a"), (Rect{120, 100, 100, 50}));
}

}  // namespace
}  // namespace tavrin
