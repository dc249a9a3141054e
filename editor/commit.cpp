/*
 * Every replacement of the editor's shared document goes through here. Edits become the new
 * document with an optional undo step. Continuous interactions are recorded afterwards from their
 * starting document. Undo, redo, page switches, new documents and reloads each swap the document
 * pointer and decide separately whether history, the unsaved flag and the selection change.
 */
#include "editor/commit.hpp"

#include "editor/settle.hpp"
#include "model/queries.hpp"
#include "model/updates.hpp"

namespace tavrin {

void commitDocument(EditorState& s, const DocumentPtr& next, bool record) {
    // The old document has to reach history before s.document is overwritten, because after the
    // assignment it is held nowhere else here.
    if (record) s.history.record(s.document, next);
    s.document = next;
    s.dirty = true;
}

void commitPage(EditorState& s, const PagePtr& page, bool record) {
    commitDocument(s, replacePage(s.document, page), record);
}

void commitInteraction(EditorState& s, const DocumentPtr& began) {
    // The document was already changed step by step while the interaction ran, so only the before
    // and after pair is stored and s.document is left as it is.
    s.history.record(began, s.document);
    s.dirty = true;
}

bool undo(EditorState& s) {
    std::optional<DocumentPtr> restored = s.history.undo(s.document);
    // With nothing to restore, the document and the unsaved flag are left untouched.
    if (!restored) return false;
    s.document = *restored;
    s.dirty = true;
    return true;
}

bool redo(EditorState& s) {
    std::optional<DocumentPtr> restored = s.history.redo(s.document);
    if (!restored) return false;
    s.document = *restored;
    s.dirty = true;
    return true;
}

void showPage(EditorState& s, const std::string& pageId) {
    if (s.document->currentPageId != pageId) {
        // A fresh shared document is built from a copy, so the old one stays as it was for
        // anything still pointing at it.
        Document next = *s.document;
        next.currentPageId = pageId;
        s.document = share(std::move(next));
    }
    // The selection is cleared even when the page was already shown.
    s.selection.clear();
}

void startDocument(EditorState& s, const DocumentPtr& doc, std::string fileName, std::optional<std::string> filePath,
                   DocumentOrigin origin) {
    s.document = doc;
    s.fileName = std::move(fileName);
    s.filePath = std::move(filePath);
    s.dirty = origin == DocumentOrigin::Started;
    s.history.clear();
    s.selection.clear();
    // Any in-place editing or gesture under way belonged to the replaced document, so its state is
    // dropped rather than settled.
    s.editingId.reset();
    s.editingBegan.reset();
    s.gesture = std::monostate{};
    s.guides.clear();
    s.pendingSource.reset();
    s.zoom = 1;
    s.pan = kStartPan;
}

void reloadDocument(EditorState& s, const DocumentPtr& loaded) {
    // This must run before the push, so that the pushed document is the one left after whatever
    // was under way has been settled.
    settleInteractions(s);
    s.history.push(s.document);
    s.document = loaded;
    s.dirty = false;
    s.selection.clear();
    s.pendingSource.reset();
}

}  // namespace tavrin
