// What each input reports as changed, so the page redraws only that: the objects whose drawing
// changed (a dragged shape and the connectors attached to it, the ids whose selection changed),
// and the flags for the page, the order, the view, the tool, editing, the dirty mark and history.

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/editor_test_support.hpp"

namespace tavrin {
namespace {

using namespace tavrin::testing;
using Ids = std::vector<std::string>;

TEST(ChangeReport, ADragReportsTheShapeAndItsConnectorsOnly) {
    Editor e = editorOn(board());
    // Pressing on b only selects it. b is reported because its selection drawing changed, and the
    // document value is untouched.
    const ChangeReport pressed = press(e, {450, 125});
    EXPECT_EQ(pressed.objects, Ids{"b"}) << "its selection changed";
    EXPECT_TRUE(pressed.selection);
    EXPECT_FALSE(pressed.document);

    const ChangeReport first = drag(e, {460, 140});
    // The expected lists are written sorted, so this equality relies on the report's ids coming
    // out in that order.
    EXPECT_EQ(first.objects, (Ids{"b", "c_ab", "c_bk"})) << "b, and its connectors on every layer";
    EXPECT_TRUE(first.document);
    EXPECT_TRUE(first.dirty);
    EXPECT_TRUE(first.aids) << "b's handles follow it";
    EXPECT_FALSE(first.pageChanged);
    EXPECT_FALSE(first.orderChanged);
    EXPECT_FALSE(first.selection);
    // No undo step exists yet. The step, and so the history flag, comes only at release.
    EXPECT_FALSE(first.history);

    const ChangeReport second = drag(e, {470, 150});
    EXPECT_EQ(second.objects, (Ids{"b", "c_ab", "c_bk"}));
    EXPECT_FALSE(second.dirty) << "already unsaved";

    const ChangeReport released = release(e, {470, 150});
    // The release changes no document value, because the moves were applied during the drag.
    EXPECT_FALSE(released.document);
    EXPECT_TRUE(released.history);
    EXPECT_TRUE(released.objects.empty());

    // A shape without connectors, moved with snapping and guides on.
    Editor snapping = editorOn(board({true, true}));
    press(snapping, {150, 325});
    // g1 and g2 form a group, so pressing g1 drags both, and neither has a connector.
    EXPECT_EQ(drag(snapping, {190, 345}).objects, (Ids{"g1", "g2"}));
}

TEST(ChangeReport, ADragOnABigPageReportsOnlyWhatItTouches) {
    // 300 shapes in rows of 20, each joined to the next: the chunks of the object list that the
    // drag does not touch are shared, and must not show up.
    std::vector<Shape> shapes;
    std::vector<Connector> connectors;
    for (int i = 0; i < 300; ++i) {
        // Shapes 150 apart in x and 100 in y, 20 to a row. Connector c(i-1) joins s(i-1) to s(i).
        shapes.push_back(box("s" + std::to_string(i), (i % 20) * 150, (i / 20) * 100));
        if (i > 0)
            connectors.push_back(
                connectorWithId("c" + std::to_string(i - 1), "s" + std::to_string(i - 1), "s" + std::to_string(i)));
    }
    Editor e = editorOn(documentOf({pageWith({layerOf(objects(shapes, connectors))})}));
    // The first, a middle and the last shape. The two end shapes have only one connector each.
    for (int i : {0, 150, 299}) {
        // The centre sits 50 and 25 from the corner, and the drag moves it by (3, 4).
        const Point centre{(i % 20) * 150 + 50.0, (i / 20) * 100 + 25.0};
        press(e, centre);
        const ChangeReport r = drag(e, {centre.x + 3, centre.y + 4});
        release(e, {centre.x + 3, centre.y + 4});
        Ids want = {"s" + std::to_string(i)};
        if (i > 0) want.push_back("c" + std::to_string(i - 1));
        if (i < 299) want.push_back("c" + std::to_string(i));
        std::sort(want.begin(), want.end());
        EXPECT_EQ(r.objects, want) << "s" << i;
        // Moving a shape in place does not restack, so the object list need not be rebuilt.
        EXPECT_FALSE(r.orderChanged) << "s" << i;
    }
}

// Drags the shape by one unit and returns what the move step reported.
Ids dragReport(Editor& e, const std::string& id) {
    // Uses the shape's current box, so it still hits the shape after earlier calls moved it.
    const Rect r = boxOf(e, id);
    const Point centre{r.x + r.w / 2, r.y + r.h / 2};
    press(e, centre);
    const ChangeReport moved = drag(e, {centre.x + 1, centre.y + 1});
    release(e, {centre.x + 1, centre.y + 1});
    return moved.objects;
}

TEST(ChangeReport, AttachedConnectorsStayRightAcrossEditsUndoPagesAndNewDocuments) {
    Editor e = editorOn(board());
    EXPECT_EQ(dragReport(e, "a"), (Ids{"a", "c_ab"}));

    // A connector made with the pointer.
    e.setTool(Tool::Connector);
    // Two clicks with the connector tool, on a's centre and then on g1's, make a connector that
    // becomes the only selection.
    click(e, {150, 125});
    click(e, {150, 325});
    ASSERT_EQ(e.state().selection.size(), 1u);
    const std::string made = e.state().selection.front();
    e.setTool(Tool::Select);
    Ids want = {"a", "c_ab", made};
    std::sort(want.begin(), want.end());
    // The new connector is reported from a right after it was made.
    EXPECT_EQ(dragReport(e, "a"), want);
    Ids wantG1 = {"g1", "g2", made};
    std::sort(wantG1.begin(), wantG1.end());
    // It is also reported from its other end, g1, along with g1's group member g2.
    EXPECT_EQ(dragReport(e, "g1"), wantG1);

    // Deleted, then brought back by undo.
    selectExactly(e, {"c_ab"});
    // Delete followed by undo changes the page's connectors twice, and the lookup must follow both
    // changes.
    e.runCommand("edit-delete");
    e.runCommand("edit-undo");
    EXPECT_EQ(dragReport(e, "a"), want);
    selectExactly(e, {"c_ab"});
    e.runCommand("edit-delete");
    Ids withoutAb = {"a", made};
    std::sort(withoutAb.begin(), withoutAb.end());
    EXPECT_EQ(dragReport(e, "a"), withoutAb);

    // Another page shown and this one shown again.
    e.runCommand("insert-page");
    const std::string second = e.state().document->currentPageId;
    e.showPage("p1");
    // Showing another page and coming back keeps the connector lookup right.
    EXPECT_EQ(dragReport(e, "a"), withoutAb);
    // An undo made while the other page is shown brings this page back as it was.
    selectExactly(e, {made});
    e.runCommand("edit-delete");
    e.showPage(second);
    // The undo switches back to p1, as the next assertion checks.
    e.runCommand("edit-undo");
    ASSERT_EQ(e.state().document->currentPageId, "p1");
    EXPECT_EQ(dragReport(e, "a"), withoutAb);

    // New documents whose page has the same id but other connectors.
    e.startDocument(board(), "board.tavrin", std::nullopt);
    // A new document whose page has the same id, p1. Connectors remembered from the old document
    // must not show up.
    EXPECT_EQ(dragReport(e, "a"), (Ids{"a", "c_ab"}));
    EXPECT_EQ(dragReport(e, "b"), (Ids{"b", "c_ab", "c_bk"}));
    e.startDocument(documentOf({pageWith({layerOf(
                        objects({box("a", 100, 100), box("b", 400, 100)}, {connectorWithId("c_x", "b", "a")}))})}),
                    "other.tavrin", std::nullopt);
    // Here the connector runs from b to a, and it is still reported when a, its target end, moves.
    EXPECT_EQ(dragReport(e, "a"), (Ids{"a", "c_x"}));
}

TEST(ChangeReport, ASelectionChangeReportsTheIdsWhoseSelectionChanged) {
    Editor e = editorOn(board());
    selectExactly(e, {"a", "c_ab"});
    // The cases run in order on one editor, each starting from the selection the previous case
    // left.
    const struct {
        const char* name;
        Point at;
        bool shift;
        Ids objects;  // reported by the press, one case after the other
    } cases[] = {
        {"a click on b: a and the connector leave, b joins", {450, 125}, false, {"a", "b", "c_ab"}},
        {"Shift-click on a group member: the group joins", {150, 325}, true, {"g1", "g2"}},
        {"a press on a member narrows the selection to its group", {350, 325}, false, {"b"}},
        {"pressing the group again changes nothing", {150, 325}, false, {}},
    };
    for (const auto& c : cases) {
        const ChangeReport r = press(e, c.at, c.shift);
        release(e, c.at, c.shift);
        EXPECT_EQ(r.objects, c.objects) << c.name;
        // The selection flag is set exactly when some id's selection changed.
        EXPECT_EQ(r.selection, !c.objects.empty()) << c.name;
        EXPECT_FALSE(r.document) << c.name;
        EXPECT_FALSE(r.orderChanged) << c.name;
    }
}

TEST(ChangeReport, ShowPageChangesThePageAndClearsTheSelectionWithoutDirtying) {
    // Two pages: the board's page and an empty p2.
    Editor e = editorOn(documentOf({board()->pages.front(), pageWith({layerOf({})}, {}, "p2", "Second")}));
    selectExactly(e, {"a"});
    const ChangeReport r = e.showPage("p2");
    EXPECT_EQ(e.state().document->currentPageId, "p2");
    // Switching pages redraws everything and clears the selection, but it is not an edit: no dirty
    // mark and no undo step.
    EXPECT_TRUE(r.pageChanged);
    EXPECT_TRUE(r.selection);
    EXPECT_TRUE(e.state().selection.empty());
    EXPECT_FALSE(r.dirty);
    EXPECT_FALSE(e.state().dirty);
    EXPECT_FALSE(r.history);
    EXPECT_EQ(undoCount(e), 0u);

    // An unknown page id is ignored, so nothing changes and nothing is reported.
    const ChangeReport unknown = e.showPage("no-such-page");
    EXPECT_EQ(e.state().document->currentPageId, "p2");
    EXPECT_FALSE(unknown.pageChanged || unknown.document || unknown.selection);
}

TEST(ChangeReport, FlagsOfOtherInputs) {
    Editor e = editorOn(board());

    selectExactly(e, {"a"});
    const ChangeReport front = e.runCommand("arrange-front");
    // Bringing to front restacks the objects, so the object list must be rebuilt, and one undo
    // step is recorded.
    EXPECT_TRUE(front.orderChanged);
    EXPECT_TRUE(front.history);

    const ChangeReport del = e.runCommand("edit-delete");
    EXPECT_TRUE(del.orderChanged);
    EXPECT_TRUE(del.selection);
    // Deleting a also removes its connector c_ab, and both ids are reported.
    for (const char* id : {"a", "c_ab"})
        EXPECT_NE(std::find(del.objects.begin(), del.objects.end(), id), del.objects.end()) << id;

    const ChangeReport undo = e.runCommand("edit-undo");
    EXPECT_TRUE(undo.document);
    EXPECT_TRUE(undo.history);
    EXPECT_NE(std::find(undo.objects.begin(), undo.objects.end(), "a"), undo.objects.end());

    const ChangeReport grid = e.runCommand("view-grid");
    EXPECT_TRUE(grid.pageChanged) << "the grid is drawn over the whole page";
    EXPECT_FALSE(grid.history);

    const ChangeReport zoom = e.wheel({300, 200}, 0, -1, true);
    EXPECT_TRUE(zoom.view);
    EXPECT_FALSE(zoom.document);

    const ChangeReport tool = e.setTool(Tool::Text);
    EXPECT_TRUE(tool.tool);
    EXPECT_FALSE(tool.view || tool.document || tool.selection);

    // Double-clicking b starts in-place editing, and b is reported so it is redrawn in its editing
    // state.
    const ChangeReport editing = e.doubleClick(screenOf(e, {450, 125}));
    EXPECT_TRUE(editing.editing);
    EXPECT_EQ(editing.objects, Ids{"b"});
    const ChangeReport typed = e.editText("x");
    EXPECT_NE(std::find(typed.objects.begin(), typed.objects.end(), "b"), typed.objects.end());
    EXPECT_EQ(std::find(typed.objects.begin(), typed.objects.end(), "a"), typed.objects.end());
    // Typing changes b's text but records no undo step until editing ends.
    EXPECT_FALSE(typed.history);
    const ChangeReport ended = e.endEditing();
    EXPECT_TRUE(ended.editing);
    // Ending the edit records the step, so history changes.
    EXPECT_TRUE(ended.history);

    // Adding a page makes the new page current, so everything is redrawn.
    const ChangeReport page = e.runCommand("insert-page");
    EXPECT_TRUE(page.pageChanged);
}

}  // namespace
}  // namespace tavrin
