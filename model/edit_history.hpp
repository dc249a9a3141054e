#pragma once
// Undo and redo over whole documents. A snapshot is a pointer to an immutable document, so the
// history holds versions that share every record they have in common: 80 steps of single-shape
// edits cost the changed shapes and the paths above them, not 80 copies of the document.

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "model/records.hpp"

namespace tavrin {

class EditHistory {
public:
    static constexpr std::size_t kLimit = 80;

    // Records doc as the state the next undo returns to. A snapshot equal to the newest one
    // already recorded adds nothing and keeps the redo stack. Returns whether a step was added.
    bool push(const DocumentPtr& doc);

    // The recorded part of a commit: records before as one undo step unless after equals it, so
    // a press and release without movement records nothing and keeps the redo stack. Returns
    // whether a step was recorded.
    bool record(const DocumentPtr& before, const DocumentPtr& after);

    // The document to show, or nothing when there is nothing to undo (or redo).
    std::optional<DocumentPtr> undo(const DocumentPtr& current);
    std::optional<DocumentPtr> redo(const DocumentPtr& current);

    void clear();

    std::size_t undoCount() const noexcept { return past_.size(); }
    std::size_t redoCount() const noexcept { return future_.size(); }

private:
    std::deque<DocumentPtr> past_;     // oldest first
    std::vector<DocumentPtr> future_;  // the last is redone first
};

}  // namespace tavrin
