#pragma once
// The one commit step through which every edit passes, and the other ways the document is
// replaced (undo, redo, switching pages, starting or opening a document).

#include "editor/editor_state.hpp"

namespace tavrin {

// Makes next the current document and marks it unsaved. With record set, the document as it
// stood is first recorded as an undo step (nothing is recorded when next equals it).
void commitDocument(EditorState& s, const DocumentPtr& next, bool record);
// commitDocument of the current document with page replaced.
void commitPage(EditorState& s, const PagePtr& page, bool record);
// Ends a continuous interaction (a drag, a resize, typing in place) as one undo step: the
// document as it stood when the interaction began is recorded; the current one stays.
void commitInteraction(EditorState& s, const DocumentPtr& began);

// Undo and redo change only the document (and mark it unsaved when they do); false when there
// was nothing to undo or redo.
bool undo(EditorState& s);
bool redo(EditorState& s);

// Shows another page: not an edit (no undo step, no unsaved mark); the selection is cleared.
void showPage(EditorState& s, const std::string& pageId);

// Where a document that replaces the current one comes from: a started one (New, a template) is
// not in any file yet and counts as unsaved; an opened one matches its file.
enum class DocumentOrigin { Opened, Started };

// New, open, a template: the document replaces the current one, the history, selection and
// in-place editing are cleared and the view returns to zoom 1 and the start pan.
void startDocument(EditorState& s, const DocumentPtr& doc, std::string fileName, std::optional<std::string> filePath,
                   DocumentOrigin origin = DocumentOrigin::Opened);

// The open file, changed on disk, read again: whatever is under way is settled first, then the
// document as it stands is recorded as one undo step (so undo returns to it), the loaded one
// becomes current and matches its file. Name, path and view stay: it is the same file.
void reloadDocument(EditorState& s, const DocumentPtr& loaded);

}  // namespace tavrin
