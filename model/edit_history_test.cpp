// Undo and redo: the limit, the redo stack, and which commits become steps.

#include <gtest/gtest.h>

#include "model/edit_history.hpp"
#include "model/model_test_support.hpp"
#include "model/queries.hpp"
#include "model/record_equality.hpp"
#include "model/updates.hpp"

namespace tavrin {
namespace {

// A tiny editor: the current document and the one commit step, as the editor drives the history.
struct Session {
    EditHistory history;
    DocumentPtr current = share(createDocument());

    // A command: one recorded commit from the current document.
    void edit(const DocumentPtr& next) {
        history.record(current, next);
        current = next;
    }
    // A gesture: intermediate states unrecorded, then one recorded commit from where it began.
    void gesture(const std::vector<DocumentPtr>& states) {
        const DocumentPtr began = current;
        for (const DocumentPtr& s : states) current = s;
        history.record(began, current);
    }
    bool undo() {
        auto d = history.undo(current);
        if (d) current = *d;
        return d.has_value();
    }
    bool redo() {
        auto d = history.redo(current);
        if (d) current = *d;
        return d.has_value();
    }
};

// The current document with shape id moved to x (added when missing).
DocumentPtr withShapeAt(const DocumentPtr& doc, const std::string& id, double x) {
    const PagePtr& page = currentPage(*doc);
    Shape s = testing::shapeWithId(id, x, 0);
    PagePtr next = replaceShapes(page, {shareObject(s)});
    if (next == page) next = addObject(page, shareObject(s));
    return replacePage(doc, next);
}

double xOf(const DocumentPtr& doc, const std::string& id) {
    for (const Shape* s : pageShapes(*currentPage(*doc)))
        if (s->id == id) return s->x;
    return -1;
}

TEST(EditHistory, KeepsTheLast80Steps) {
    Session s;
    for (int i = 1; i <= 81; ++i) s.edit(withShapeAt(s.current, "a", i));
    EXPECT_EQ(s.history.undoCount(), 80u);
    int undone = 0;
    while (s.undo()) ++undone;
    EXPECT_EQ(undone, 80);
    EXPECT_EQ(xOf(s.current, "a"), 1);  // the state after the first edit
}

TEST(EditHistory, UndoRedoRoundTripAndEmptyStacks) {
    Session s;
    const DocumentPtr start = s.current;
    EXPECT_FALSE(s.undo());
    EXPECT_EQ(s.current, start);
    EXPECT_FALSE(s.redo());

    s.edit(withShapeAt(s.current, "a", 10));
    const DocumentPtr after = s.current;
    EXPECT_TRUE(s.undo());
    EXPECT_TRUE(sameContent(s.current, start));
    EXPECT_TRUE(s.redo());
    EXPECT_TRUE(sameContent(s.current, after));
    EXPECT_FALSE(s.redo());
}

TEST(EditHistory, EditsAfterUndoAreStepsOfTheirOwn) {
    Session s;
    s.edit(withShapeAt(s.current, "a", 10));  // draw
    s.edit(withShapeAt(s.current, "a", 20));  // move
    ASSERT_TRUE(s.undo());                    // back to 10
    EXPECT_EQ(s.history.redoCount(), 1u);

    // A real edit right after an undo is recorded: one undo returns to the state before it.
    s.edit(withShapeAt(s.current, "a", 30));
    EXPECT_EQ(s.history.redoCount(), 0u);
    ASSERT_TRUE(s.undo());
    EXPECT_EQ(xOf(s.current, "a"), 10);
    ASSERT_TRUE(s.undo());
    EXPECT_EQ(xOf(s.current, "a"), -1);
    EXPECT_FALSE(s.undo());
}

TEST(EditHistory, UndoThenTwoEditsLeavesNothingToRedo) {
    Session s;
    s.edit(withShapeAt(s.current, "a", 10));
    s.undo();
    s.edit(withShapeAt(s.current, "b", 1));
    s.edit(withShapeAt(s.current, "b", 2));
    EXPECT_FALSE(s.redo());
    EXPECT_EQ(s.history.undoCount(), 2u);
}

TEST(EditHistory, ClickWithoutMovementRecordsNothingAndKeepsRedo) {
    Session s;
    s.edit(withShapeAt(s.current, "a", 10));
    s.edit(withShapeAt(s.current, "a", 20));
    s.undo();
    const std::size_t steps = s.history.undoCount();

    // Press and release: the gesture's recorded commit equals where it began (a new but equal
    // document, as the canvas builds it).
    s.gesture({withShapeAt(s.current, "a", 10)});
    EXPECT_EQ(s.history.undoCount(), steps);
    EXPECT_EQ(s.history.redoCount(), 1u);
    EXPECT_TRUE(s.redo());
    EXPECT_EQ(xOf(s.current, "a"), 20);
}

TEST(EditHistory, AWholeGestureIsOneStep) {
    Session s;
    s.edit(withShapeAt(s.current, "d", 100));  // drawn
    s.gesture({withShapeAt(s.current, "d", 110), withShapeAt(s.current, "d", 120), withShapeAt(s.current, "d", 130)});
    EXPECT_EQ(xOf(s.current, "d"), 130);
    ASSERT_TRUE(s.undo());
    EXPECT_EQ(xOf(s.current, "d"), 100);  // back where it was drawn
    ASSERT_TRUE(s.undo());
    EXPECT_EQ(xOf(s.current, "d"), -1);  // gone
}

TEST(EditHistory, PushDropsOnlyACopyOfTheNewestSnapshot) {
    EditHistory h;
    const DocumentPtr a = share(createDocument());
    const DocumentPtr b = withShapeAt(a, "x", 1);
    EXPECT_TRUE(h.push(a));
    EXPECT_FALSE(h.push(share(Document(*a))));  // equal content, other pointer
    EXPECT_TRUE(h.push(b));
    EXPECT_TRUE(h.push(a));  // equal to an older one, not the newest
    EXPECT_EQ(h.undoCount(), 3u);
    h.clear();
    EXPECT_EQ(h.undoCount(), 0u);
    EXPECT_EQ(h.redoCount(), 0u);
    EXPECT_TRUE(h.push(a));
}

}  // namespace
}  // namespace tavrin
