#pragma once
// What one input event or command changed, so the page redraws only that.

#include <string>
#include <vector>

#include "editor/page_index.hpp"
#include "model/records.hpp"

namespace tavrin {

struct ChangeReport {
    // A command id that the page runs itself (files, export, appearance, ...): from runCommand
    // for ids that are not the core's, and from a shortcut such as Ctrl+S.
    std::string pageAction;
    bool suppressDefault = false;  // the page must call preventDefault() on the event

    bool document = false;             // the document value changed
    bool pageChanged = false;          // another page is current, or the page's layers changed: redraw all
    bool orderChanged = false;         // objects were added, removed or restacked: rebuild the object list
    std::vector<std::string> objects;  // ids whose canvas fragment changed (or that are gone)
    bool selection = false;
    bool view = false;     // zoom or pan
    bool tool = false;     // tool, shape kind, connector kind, active stencil or Space held
    bool dirty = false;    // the unsaved flag changed (report it to the host)
    bool file = false;     // the file name or path changed
    bool editing = false;  // in-place editing started, ended or moved to another shape
    bool guides = false;
    bool aids = false;     // the editing aids on top (previews, guides, handles) changed
    bool history = false;  // what undo or redo can do changed
};

// The objects whose drawing differs between two versions of a page: changed records (found by
// identity, so versions that share storage are compared cheaply) and the connectors attached to
// changed shapes. Sets orderChanged when objects came, went or moved in the stacking order, and
// pageChanged when layers did. index is consulted, and invalidated when the page's structure
// or its connectors change.
void diffPages(const Page& before, const Page& after, ChangeReport& report, PageIndex& index);

}  // namespace tavrin
