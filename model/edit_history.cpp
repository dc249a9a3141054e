/*
 * Keeps two stacks of document snapshots. push and record add to the bounded past deque and empty
 * the future. undo and redo move one snapshot from one stack to the other, storing cloneValue of
 * the caller's current document on the opposite side.
 */
#include "model/edit_history.hpp"

#include "model/record_equality.hpp"
#include "model/updates.hpp"

namespace tavrin {

bool EditHistory::push(const DocumentPtr& doc) {
    if (!past_.empty() && sameContent(past_.back(), doc)) return false;
    past_.push_back(cloneValue(doc));
    // The oldest step is dropped, so at most kLimit steps remain; after 81 edits the very first
    // snapshot is gone.
    if (past_.size() > kLimit) past_.pop_front();
    future_.clear();
    return true;
}

bool EditHistory::record(const DocumentPtr& before, const DocumentPtr& after) {
    if (sameContent(before, after)) return false;
    return push(before);
}

std::optional<DocumentPtr> EditHistory::undo(const DocumentPtr& current) {
    if (past_.empty()) return std::nullopt;
    DocumentPtr restored = std::move(past_.back());
    past_.pop_back();
    future_.push_back(cloneValue(current));
    return restored;
}

std::optional<DocumentPtr> EditHistory::redo(const DocumentPtr& current) {
    if (future_.empty()) return std::nullopt;
    DocumentPtr restored = std::move(future_.back());
    future_.pop_back();
    past_.push_back(cloneValue(current));  // cannot pass the limit: redo gives back what undo took
    return restored;
}

void EditHistory::clear() {
    past_.clear();
    future_.clear();
}

}  // namespace tavrin
