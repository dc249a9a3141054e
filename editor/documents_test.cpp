// Starting and opening documents, and saving under another name, as the editor reports them.

#include <gtest/gtest.h>

#include "editor/editor.hpp"
#include "model/constructors.hpp"

namespace tavrin {
namespace {

TEST(EditorDocuments, StartedDocumentsAreUnsavedOpenedOnesAreNot) {
    const struct {
        DocumentOrigin origin;
        bool dirty;
    } cases[] = {{DocumentOrigin::Started, true}, {DocumentOrigin::Opened, false}};
    for (const auto& c : cases) {
        Editor e;
        e.runCommand("view-grid");  // something unsaved, an undo step's worth of history
        e.runCommand("insert-page");
        e.runCommand("view-zoom-in");
        const ChangeReport r = e.startDocument(share(createDocument()), "x.tavrin", std::nullopt, c.origin);
        EXPECT_EQ(e.state().dirty, c.dirty);
        EXPECT_EQ(r.dirty, !c.dirty);  // it was dirty before
        EXPECT_TRUE(r.pageChanged);
        EXPECT_EQ(e.state().history.undoCount(), 0u);
        EXPECT_EQ(e.state().zoom, 1);
    }
}

TEST(EditorDocuments, SavingUnderAnotherNameIsReported) {
    Editor e;
    const ChangeReport same = e.markSaved("Untitled.tavrin", std::nullopt);
    EXPECT_FALSE(same.file);
    const ChangeReport renamed = e.markSaved("plan.tavrin", "/tmp/plan.tavrin");
    EXPECT_TRUE(renamed.file);
    EXPECT_FALSE(renamed.dirty);  // it was clean already
    EXPECT_EQ(e.state().fileName, "plan.tavrin");
}

// A save writes the document as it was when its bytes were made; an edit that lands while the
// write is under way is not in the file, so it must stay unsaved (or closing would not ask).
TEST(EditorDocuments, AnEditDuringASaveStaysUnsaved) {
    Editor e;
    e.runCommand("insert-page");
    const std::uint64_t written = e.documentRevision();
    e.runCommand("insert-page");  // lands before the write returns
    ASSERT_NE(e.documentRevision(), written);
    const ChangeReport late = e.markSaved("plan.tavrin", "/tmp/plan.tavrin", written);
    EXPECT_TRUE(e.state().dirty);
    EXPECT_TRUE(late.file);
    EXPECT_EQ(e.state().filePath, "/tmp/plan.tavrin");

    // Saving the current document clears the mark, also after changes that leave the document
    // as it was (the zoom), which count no revision.
    const std::uint64_t current = e.documentRevision();
    e.runCommand("view-zoom-in");
    EXPECT_EQ(e.documentRevision(), current);
    e.markSaved("plan.tavrin", "/tmp/plan.tavrin", current);
    EXPECT_FALSE(e.state().dirty);
}

// The open file read again after someone else changed it: one step that undo takes back to the
// user's document, which then counts as unsaved again (it is no longer what the file holds).
TEST(EditorDocuments, AReloadIsOneUndoableStepAndKeepsTheFile) {
    Editor e;
    e.startDocument(share(createDocument()), "plan.tavrin", "/tmp/plan.tavrin");
    e.runCommand("insert-page");
    e.markSaved("plan.tavrin", "/tmp/plan.tavrin");
    const DocumentPtr mine = e.state().document;
    const std::size_t stepsBefore = e.state().history.undoCount();
    e.runCommand("view-zoom-in");
    const double zoom = e.state().zoom;

    const DocumentPtr theirs = share(createDocument());
    const ChangeReport r = e.reloadDocument(theirs);
    EXPECT_TRUE(r.pageChanged);
    EXPECT_EQ(e.state().document, theirs);
    EXPECT_FALSE(e.state().dirty);
    EXPECT_EQ(e.state().filePath, "/tmp/plan.tavrin");
    EXPECT_EQ(e.state().fileName, "plan.tavrin");
    EXPECT_EQ(e.state().zoom, zoom);
    EXPECT_EQ(e.state().history.undoCount(), stepsBefore + 1);

    e.runCommand("edit-undo");
    EXPECT_EQ(e.state().document, mine);
    EXPECT_TRUE(e.state().dirty);
    e.runCommand("edit-redo");
    EXPECT_EQ(e.state().document, theirs);
}

}  // namespace
}  // namespace tavrin
