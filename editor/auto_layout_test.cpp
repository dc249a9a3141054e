// The auto-layout commands through the editor, on the board of editor_test_support.hpp (l1
// visible, l2 locked, l3 hidden): which shapes take part, the anchor, what may change and the
// one undo step.

#include "editor/auto_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "editor/command_table.hpp"
#include "editor/editor_test_support.hpp"
#include "model/record_equality.hpp"

namespace tavrin {
namespace {

using namespace tavrin::testing;
using Ids = std::vector<std::string>;

// Top-left corner of every shape on the page, on any layer, keyed by id, so the maps taken before
// and after a command can be compared.
std::map<std::string, Point> corners(const Page& page) {
    std::map<std::string, Point> out;
    for (const Shape* s : pageShapes(page)) out[s->id] = {s->x, s->y};
    return out;
}

// Ids whose corner differs between the two maps, in id order because std::map iterates sorted.
// after.at throws if a shape disappeared.
Ids movedBetween(const std::map<std::string, Point>& before, const std::map<std::string, Point>& after) {
    Ids moved;
    for (const auto& [id, p] : before)
        if (after.at(id).x != p.x || after.at(id).y != p.y) moved.push_back(id);
    return moved;
}

// Smallest x and smallest y over the given ids, taken separately, so the point need not be any
// shape's corner. 1e300 starts above any real coordinate. Example: corners (10,40) and (30,20)
// give (10,20).
Point anchorOf(const std::map<std::string, Point>& at, const Ids& ids) {
    Point a{1e300, 1e300};
    for (const std::string& id : ids) a = {std::min(a.x, at.at(id).x), std::min(a.y, at.at(id).y)};
    return a;
}

TEST(AutoLayout, WhichShapesMoveAndTheAnchorStays) {
    struct Case {
        std::string name;
        std::string command;
        Ids select;  // selected through the state: hidden shapes cannot be picked by pointer
        Ids moved;
    };
    const std::vector<Case> cases = {
        {"nothing selected: visible layers, the locked one too", "arrange-layout-tb", {}, {"a", "b", "g1", "g2", "k"}},
        {"one shape selected counts as none", "arrange-layout-lr", {"h"}, {"a", "b", "g1", "g2", "k"}},
        {"a selection of two or more, hidden ones included", "arrange-layout-tb", {"a", "h", "g3"}, {"a", "g3", "h"}},
        {"mind map of the visible layers", "arrange-layout-mind", {}, {"a", "b", "g1", "g2", "k"}},
    };
    for (const Case& c : cases) {
        Editor e = editorOn(board());
        // A copy of the editor's state, so runCommand changes s and not the editor, and every
        // check reads s.document.
        EditorState s = e.state();
        s.selection = c.select;
        const auto before = corners(*currentPage(*s.document));
        ASSERT_EQ(findCommand(c.command)->owner, CommandOwner::Core);
        ASSERT_EQ(runCommand(s, c.command), CommandOutcome::Ran);
        const auto after = corners(*currentPage(*s.document));
        Ids moved = movedBetween(before, after);
        Ids want = c.moved;
        std::sort(want.begin(), want.end());
        // A shape may happen to land where it was; every shape outside the set must stay.
        for (const std::string& id : moved)
            EXPECT_TRUE(std::count(want.begin(), want.end(), id)) << c.name << ": " << id;
        // The minus one lets at most one shape of the set land on its old corner. With five ids,
        // at least four must move.
        EXPECT_GE(moved.size(), want.size() - 1) << c.name;
        // The layout keeps the set's anchor, so the smallest corner must be the same before and
        // after.
        const Point a = anchorOf(before, want), b = anchorOf(after, want);
        EXPECT_EQ(a.x, b.x) << c.name;
        EXPECT_EQ(a.y, b.y) << c.name;
        // However many shapes move, the command records exactly one undo step.
        EXPECT_EQ(s.history.undoCount(), 1u) << c.name;
    }
}

TEST(AutoLayout, OnlyPositionsChangeAndOneUndoRestoresEveryShape) {
    for (const char* command : {"arrange-layout-tb", "arrange-layout-lr", "arrange-layout-mind"}) {
        Editor e = editorOn(board());
        const DocumentPtr before = e.state().document;
        const ChangeReport r = e.runCommand(command);
        EXPECT_TRUE(r.document) << command;
        EXPECT_EQ(undoCount(e), 1u) << command;
        const Page& was = *currentPage(*before);
        for (const Shape* s : pageShapes(currentPageOf(e))) {
            const std::vector<const Shape*> olds = pageShapes(was);
            // Finds the same shape in the old page. Copying it and taking over only the new x and
            // y means any other changed field makes sameContent fail.
            Shape old = **std::find_if(olds.begin(), olds.end(), [&](const Shape* x) { return x->id == s->id; });
            old.x = s->x;
            old.y = s->y;
            EXPECT_TRUE(sameContent(DiagramObject(old), DiagramObject(*s)))
                << command << " changed more than x and y of " << s->id;
        }
        // The layout neither adds nor removes connectors.
        EXPECT_EQ(pageConnectors(currentPageOf(e)).size(), pageConnectors(was).size());
        e.runCommand("edit-undo");
        // A single undo brings back every corner, which shows the layout was one step.
        EXPECT_EQ(corners(currentPageOf(e)), corners(was)) << command;
    }
}

TEST(AutoLayout, WithoutConnectorsARowAColumnOrOnlyTheRootMoves) {
    // Works on a copied state, then returns the corners of the editor's untouched document and of
    // the copy's document, as before and after.
    const auto run = [](const char* command) {
        Editor e = editorOn(board());
        EditorState s = e.state();
        s.selection = {"g1", "g2", "g3"};  // no connector among them; g3 is on the hidden layer
        runCommand(s, command);
        return std::pair{corners(*currentPage(*e.state().document)), corners(*currentPage(*s.document))};
    };
    {
        const auto [before, after] = run("arrange-layout-tb");
        EXPECT_EQ(after.at("g1").y, after.at("g2").y);
        EXPECT_EQ(after.at("g2").y, after.at("g3").y);
        // With no connectors, tb puts the shapes in one row. The gap from one shape's right edge
        // (x + 100) to the next shape's left edge is 48.
        EXPECT_EQ(after.at("g2").x - (after.at("g1").x + 100), 48);
        EXPECT_EQ(after.at("g3").x - (after.at("g2").x + 100), 48);
    }
    {
        const auto [before, after] = run("arrange-layout-lr");
        EXPECT_EQ(after.at("g1").x, after.at("g3").x);
        // lr puts them in one column instead, with the same 48 gap below each shape's bottom edge
        // (y + 50).
        EXPECT_EQ(after.at("g2").y - (after.at("g1").y + 50), 48);
        EXPECT_EQ(after.at("g3").y - (after.at("g2").y + 50), 48);
    }
    {
        // Only the root g1 is placed by the tree, its centre at the origin; the shift back to the
        // anchor then moves every shape by one amount, which here takes g1 back to its corner.
        const auto [before, after] = run("arrange-layout-mind");
        EXPECT_EQ(after.at("g1").x, before.at("g1").x);
        EXPECT_EQ(after.at("g1").y, before.at("g1").y);
        for (const char* id : {"g2", "g3"}) {
            // g2 and g3 are not placed by the tree, so they move by the shift alone. That shift is
            // g1's old corner plus (50, 25), the offset from g1's centre at the origin to its
            // corner.
            EXPECT_EQ(after.at(id).x - before.at(id).x, before.at("g1").x + 50) << id;
            EXPECT_EQ(after.at(id).y - before.at(id).y, before.at("g1").y + 25) << id;
        }
    }
}

// One shape on a visible layer and one on a hidden layer. Neither the selection nor the visible
// fallback reaches two shapes.
TEST(AutoLayout, FewerThanTwoShapesDoNothing) {
    const DocumentPtr single = documentOf({pageWith({layerOf(objects({box("a", 10, 10)}), true, false, "l1"),
                                                     layerOf(objects({box("h", 90, 90)}), false, false, "l2")})});
    for (const char* command : {"arrange-layout-tb", "arrange-layout-lr", "arrange-layout-mind"}) {
        Editor e = editorOn(single);
        const ChangeReport r = e.runCommand(command);
        EXPECT_FALSE(r.document) << command;
        // The document pointer is unchanged, so no new version was made.
        EXPECT_EQ(e.state().document, single) << command;
        EXPECT_EQ(undoCount(e), 0u) << command;
        EXPECT_FALSE(e.state().dirty) << command;
    }
}

}  // namespace
}  // namespace tavrin
