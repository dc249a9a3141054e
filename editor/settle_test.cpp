// A command that changes the document or its history while typing in place or a drag is under
// way: the typing or the drag becomes its own undo step first, and the steps keep their order.

#include <gtest/gtest.h>

#include "editor/editor_test_support.hpp"

namespace tavrin {
namespace {

using namespace tavrin::testing;

KeyEvent ctrl(std::string key, bool shift = false) {
    KeyEvent k;
    k.key = std::move(key);
    k.ctrl = true;
    k.shift = shift;
    return k;
}

TEST(SettleBeforeCommands, UndoFromTheMenuWhileTypingKeepsTheTypingAsAStep) {
    Editor e = editorOn(board());
    e.doubleClick(screenOf(e, {150, 125}));
    e.editText("abc");
    ASSERT_EQ(e.state().editingId, "a");

    e.runCommand("edit-undo");  // the typing is recorded, then undone
    EXPECT_FALSE(e.state().editingId);
    EXPECT_EQ(findShape(e, "a")->text, "");
    EXPECT_EQ(redoCount(e), 1u);
    e.endEditing();  // the editor's blur after the menu: nothing left to record
    e.runCommand("edit-redo");
    EXPECT_EQ(findShape(e, "a")->text, "abc");
    EXPECT_EQ(undoCount(e), 1u);
    EXPECT_EQ(redoCount(e), 0u);
}

TEST(SettleBeforeCommands, AddingAPageWhileTypingKeepsTheStepsInOrder) {
    Editor e = editorOn(board());
    e.doubleClick(screenOf(e, {150, 125}));
    e.editText("abc");
    e.runCommand("insert-page");
    e.endEditing();
    ASSERT_EQ(e.state().document->pages.size(), 2u);
    e.runCommand("edit-undo");  // the page goes first
    EXPECT_EQ(e.state().document->pages.size(), 1u);
    EXPECT_EQ(findShape(e, "a")->text, "abc");
    e.runCommand("edit-undo");  // then the typing
    EXPECT_EQ(findShape(e, "a")->text, "");
    EXPECT_EQ(undoCount(e), 0u);
}

TEST(SettleBeforeCommands, UndoDuringADragUndoesTheDragAndTheReleaseAddsNothing) {
    Editor e = editorOn(board());
    click(e, {150, 125});
    e.runCommand("view-grid");  // a change without a step: nothing to undo yet
    e.runCommand("edit-duplicate");
    ASSERT_EQ(undoCount(e), 1u);
    const std::string copy = e.state().selection.front();
    const Rect at = boxOf(e, copy);

    press(e, {at.x + 10, at.y + 10});
    drag(e, {at.x + 60, at.y + 10});
    e.keyDown(ctrl("z"), false, false);  // the drag is a step of its own, and that is undone
    EXPECT_EQ(boxOf(e, copy), at);
    drag(e, {at.x + 90, at.y + 40});  // the button is still down: nothing follows it now
    release(e, {at.x + 90, at.y + 40});
    EXPECT_EQ(boxOf(e, copy), at);
    EXPECT_EQ(undoCount(e), 1u);
    EXPECT_EQ(redoCount(e), 1u);

    e.runCommand("edit-undo");  // the duplicate, not the drag again
    EXPECT_EQ(findShape(e, copy), nullptr);
    e.runCommand("edit-redo");
    e.runCommand("edit-redo");
    EXPECT_EQ(boxOf(e, copy), (Rect{at.x + 50, at.y, at.w, at.h}));
}

TEST(SettleBeforeCommands, ACommandDuringAMarqueeOrDrawingDropsTheGesture) {
    const struct {
        Tool tool;
        Point from;
    } cases[] = {{Tool::Select, {20, 20}}, {Tool::Shape, {20, 20}}};
    for (const auto& c : cases) {
        Editor e = editorOn(board());
        e.setTool(c.tool);
        press(e, c.from);
        drag(e, {60, 60});
        e.keyDown(ctrl("a"), false, false);  // selection only: the gesture goes on
        EXPECT_NE(e.state().gesture.index(), 0u);
        e.runCommand("view-snap");
        EXPECT_EQ(e.state().gesture.index(), 0u);
        const DocumentPtr before = e.state().document;
        release(e, {80, 80});
        EXPECT_EQ(e.state().document, before) << "nothing is drawn by the release";
    }
}

}  // namespace
}  // namespace tavrin
