/*
 * Turns each input event or command into one ChangeReport by running it inside track, which
 * snapshots the shared EditorState, applies the change, counts a document revision if the document
 * pointer was replaced, and compares the snapshot with the new state. The mutable PageIndex index_
 * caches lookups on the shown page: compare invalidates it when another page is shown and
 * otherwise lets diffPages update it, and the drawing queries (fragments, aids, selectedObjects)
 * read it instead of scanning the page. markSaved uses the revision counter to clear the unsaved
 * mark only when the written revision is still the current one.
 */
#include "editor/editor.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "editor/command_table.hpp"
#include "editor/commit.hpp"
#include "editor/context_menu.hpp"
#include "editor/gestures.hpp"
#include "editor/hit_testing.hpp"
#include "editor/in_place_editing.hpp"
#include "editor/panel_edits.hpp"
#include "editor/settle.hpp"
#include "model/constructors.hpp"
#include "model/queries.hpp"
#include "templates/stencils.hpp"

namespace tavrin {
namespace {

// Derives the overlays from the gesture in progress; any other gesture, or none, gives empty aids.
// Draw and marquee rectangles are normalised, so a drag from (50,80) back to (20,100) gives
// Rect{20,80,30,20}.
EditingAids aidsOf(const EditorState& s) {
    EditingAids aids;
    if (const auto* d = std::get_if<DrawGesture>(&s.gesture)) {
        aids.drawing = Rect{std::min(d->start.x, d->current.x), std::min(d->start.y, d->current.y),
                            std::abs(d->start.x - d->current.x), std::abs(d->start.y - d->current.y)};
    } else if (const auto* r = std::get_if<RubberGesture>(&s.gesture)) {
        aids.marquee = Rect{std::min(r->start.x, r->current.x), std::min(r->start.y, r->current.y),
                            std::abs(r->start.x - r->current.x), std::abs(r->start.y - r->current.y)};
    } else if (const auto* c = std::get_if<ConnectGesture>(&s.gesture)) {
        aids.connection = std::make_pair(c->sourceCentre, c->current);
    } else if (std::holds_alternative<MoveGesture>(s.gesture)) {
        // Guides count as aids only while a move gesture is active, whatever s.guides holds
        // otherwise.
        aids.guides = s.guides;
    }
    return aids;
}

// Field-by-field equality, which compare uses to decide whether the overlays must be redrawn.
bool sameAids(const EditingAids& a, const EditingAids& b) {
    return a.drawing == b.drawing && a.marquee == b.marquee && a.connection == b.connection && a.guides == b.guides;
}

// The parts of the state a report compares before and after a call.
struct Snapshot {
    // Document and page are held as shared pointers, so compare can detect a replacement by
    // pointer identity, and the old page stays alive for diffPages.
    DocumentPtr document;
    PagePtr page;
    std::vector<std::string> selection;
    Tool tool;
    std::string shapeKind, connectorKind;
    std::optional<std::string> activeStencil;
    bool spaceMode;
    double zoom;
    Point pan;
    bool dirty;
    std::string fileName;
    std::optional<std::string> filePath;
    std::optional<std::string> editingId;
    std::vector<Guide> guides;
    EditingAids aids;
    std::size_t undoCount, redoCount;

    // Reads currentPage of s.document, so the state must always hold a document;
    // initialEditorState and the Editor constructor make sure it does.
    explicit Snapshot(const EditorState& s)
        : document(s.document),
          page(currentPage(*s.document)),
          selection(s.selection),
          tool(s.tool),
          shapeKind(s.shapeKind),
          connectorKind(s.connectorKind),
          activeStencil(s.activeStencil),
          spaceMode(s.spaceMode),
          zoom(s.zoom),
          pan(s.pan),
          dirty(s.dirty),
          fileName(s.fileName),
          filePath(s.filePath),
          editingId(s.editingId),
          guides(s.guides),
          aids(aidsOf(s)),
          undoCount(s.history.undoCount()),
          redoCount(s.history.redoCount()) {}
};

// Appends the ids of a that are missing from b. Calling it in both directions gives the symmetric
// difference: for a = {x,y} and b = {y,z}, the two calls add x and then z.
void addDifference(std::vector<std::string>& out, const std::vector<std::string>& a,
                   const std::vector<std::string>& b) {
    const std::unordered_set<std::string_view> inB(b.begin(), b.end());
    for (const std::string& id : a)
        if (!inB.count(id)) out.push_back(id);
}

// A different page id means another page is shown, so the whole page counts as changed. The same
// id with a different pointer means the page was edited, and diffPages records the changed
// objects. The same pointer means the page was not touched.
ChangeReport compare(const Snapshot& before, const EditorState& s, PageIndex& index) {
    ChangeReport r;
    const PagePtr& page = currentPage(*s.document);
    r.document = before.document != s.document;
    if (before.page->id != page->id) {
        r.pageChanged = true;
        index.invalidate();  // the page shown now may have changed while another was shown
    } else if (before.page != page) {
        diffPages(*before.page, *page, r, index);
    }
    r.selection = before.selection != s.selection;
    if (r.selection) {
        addDifference(r.objects, before.selection, s.selection);
        addDifference(r.objects, s.selection, before.selection);
    }
    // When in-place editing starts, ends or moves to another object, both the old and the new
    // object are listed, because a shape's fragment depends on whether it is being edited.
    r.editing = before.editingId != s.editingId;
    if (r.editing) {
        if (before.editingId) r.objects.push_back(*before.editingId);
        if (s.editingId) r.objects.push_back(*s.editingId);
    }
    // Selection and editing can name the same id, so sorting and then unique leaves each id in
    // objects only once.
    std::sort(r.objects.begin(), r.objects.end());
    r.objects.erase(std::unique(r.objects.begin(), r.objects.end()), r.objects.end());
    r.view = before.zoom != s.zoom || before.pan != s.pan;
    r.tool = before.tool != s.tool || before.shapeKind != s.shapeKind || before.connectorKind != s.connectorKind ||
             before.activeStencil != s.activeStencil || before.spaceMode != s.spaceMode;
    r.dirty = before.dirty != s.dirty;
    r.file = before.fileName != s.fileName || before.filePath != s.filePath;
    r.guides = before.guides != s.guides;
    // The handles follow the one selected shape: they move when the page or the zoom does.
    r.aids = !sameAids(before.aids, aidsOf(s)) || r.selection || before.zoom != s.zoom ||
             (s.selection.size() == 1 && before.page != page);
    // History is judged by its undo and redo counts alone.
    r.history = before.undoCount != s.history.undoCount() || before.redoCount != s.history.redoCount();
    return r;
}

}  // namespace

// Starts from initialEditorState, so there is a document from the first call on.
Editor::Editor(double zoom) : s_(initialEditorState(zoom)) {}

// apply gets a scratch report for what only the callee knows: the page action, suppressDefault and
// a forced page change. The revision counts document replacements, not view changes, so zooming
// leaves it unchanged. It is bumped before compare, and the forced page change is merged after
// compare, so the index ends up invalidated even when compare only diffed the page.
template <class F>
ChangeReport Editor::track(F&& apply) {
    const Snapshot before(s_);
    ChangeReport pageSide;
    apply(pageSide);
    if (s_.document != before.document) ++revision_;
    ChangeReport r = compare(before, s_, index_);
    r.pageAction = std::move(pageSide.pageAction);
    r.suppressDefault = pageSide.suppressDefault;
    // Starting or reloading a document may show a page with the same id as before; forcing
    // pageChanged redraws the whole page instead of diffing two unrelated pages.
    if (pageSide.pageChanged) {
        r.pageChanged = true;
        index_.invalidate();
    }
    return r;
}

ChangeReport Editor::pointerDown(Point screen, int button, bool shift) {
    return track([&](ChangeReport&) { tavrin::pointerDown(s_, screen, button, shift); });
}

ChangeReport Editor::pointerMove(Point screen) {
    return track([&](ChangeReport&) { tavrin::pointerMove(s_, screen); });
}

ChangeReport Editor::pointerUp(Point screen, bool shift) {
    return track([&](ChangeReport&) { tavrin::pointerUp(s_, screen, shift); });
}

ChangeReport Editor::doubleClick(Point screen) {
    return track([&](ChangeReport&) { tavrin::doubleClick(s_, screen); });
}

ChangeReport Editor::wheel(Point screen, double deltaX, double deltaY, bool ctrlOrMeta) {
    // The bool returned by tavrin::wheel becomes suppressDefault, which tells the page whether to
    // stop its default wheel handling.
    return track([&](ChangeReport& r) { r.suppressDefault = tavrin::wheel(s_, screen, deltaX, deltaY, ctrlOrMeta); });
}

ChangeReport Editor::keyDown(const KeyEvent& e, bool repeat, bool hostPresent) {
    return track([&](ChangeReport& r) {
        // The space key never reaches shortcut matching: spaceDown decides whether to claim it,
        // from the repeat flag and whether a text field has focus.
        if (e.key == " ") {
            r.suppressDefault = spaceDown(s_, repeat, e.targetIsTextField);
            return;
        }
        const ShortcutMatch match = matchShortcut(e, hostPresent);
        r.suppressDefault = match.suppressDefault;
        // An empty command means no shortcut matched. A command that the editor reports as NotMine
        // is handed back as pageAction for the page to perform.
        if (!match.command.empty() && tavrin::runCommand(s_, match.command) == CommandOutcome::NotMine)
            r.pageAction = match.command;
    });
}

ChangeReport Editor::keyUp(std::string_view key) {
    return track([&](ChangeReport&) {
        if (key == " ") spaceUp(s_);
    });
}

ChangeReport Editor::runCommand(std::string_view id) {
    return track([&](ChangeReport& r) {
        if (tavrin::runCommand(s_, id) == CommandOutcome::NotMine) r.pageAction = std::string(id);
    });
}

ChangeReport Editor::contextMenuChoice(std::string_view entryId) {
    // Entries are rebuilt from the current state. An unknown or disabled entry, or one with an
    // empty id, returns an empty report without tracking anything.
    for (const ContextMenuEntry& entry : contextMenuEntries(s_))
        if (!entry.id.empty() && entry.id == entryId && entry.enabled) return runCommand(entry.command);
    return {};
}

ChangeReport Editor::formatShapes(std::string_view field, const std::string& value) {
    return track([&](ChangeReport&) {
        settleInteractions(s_);
        // An unknown field falls through every branch, so the report then shows only what
        // settleInteractions changed.
        if (field == "text") setShapesText(s_, value);
        else if (field == "fill") setShapesFill(s_, value);
        else if (field == "stroke") setShapesStroke(s_, value);
        else if (field == "lineWidth") setShapesLineWidth(s_, value);
        else if (field == "fontSize") setShapesFontSize(s_, value);
        else if (field == "bold") panelBold(s_);
        else if (field == "italic") panelItalic(s_);
    });
}

ChangeReport Editor::formatConnectors(std::string_view field, const std::string& value) {
    return track([&](ChangeReport&) {
        settleInteractions(s_);
        if (field == "label") setConnectorsLabel(s_, value);
        else if (field == "kind") setConnectorsKind(s_, value);
        else if (field == "endArrow") setConnectorsEndArrow(s_, value);
    });
}

ChangeReport Editor::layerAction(std::string_view action, const std::string& layerId, const std::string& value) {
    return track([&](ChangeReport&) {
        settleInteractions(s_);
        if (action == "visible") toggleLayerVisible(s_, layerId);
        else if (action == "locked") toggleLayerLocked(s_, layerId);
        else if (action == "name") renameLayer(s_, layerId, value);
        else if (action == "up") moveLayerUp(s_, layerId);
        else if (action == "down") moveLayerDown(s_, layerId);
        else if (action == "add") addLayer(s_);
    });
}

ChangeReport Editor::renamePage(const std::string& pageId, const std::string& typed) {
    return track([&](ChangeReport&) {
        settleInteractions(s_);
        tavrin::renamePage(s_, pageId, typed);
    });
}

ChangeReport Editor::deletePage() {
    return track([&](ChangeReport&) {
        settleInteractions(s_);
        deleteCurrentPage(s_);
    });
}

ChangeReport Editor::editText(const std::string& text) {
    return track([&](ChangeReport&) { tavrin::editText(s_, text); });
}

ChangeReport Editor::endEditing() {
    return track([&](ChangeReport&) { tavrin::endEditing(s_); });
}

ChangeReport Editor::setTool(Tool tool) {
    return track([&](ChangeReport&) {
        s_.tool = tool;
        if (tool != Tool::Shape) s_.activeStencil.reset();  // a stencil places shapes only
    });
}

ChangeReport Editor::setShapeKind(std::string_view kind) {
    return track([&](ChangeReport&) {
        // An unknown kind is ignored and leaves the report empty.
        if (isShapeKind(kind)) s_.shapeKind = std::string(kind);
    });
}

ChangeReport Editor::pickStencil(std::string_view id) {
    return track([&](ChangeReport&) { tavrin::pickStencil(s_, id); });
}

ChangeReport Editor::setViewport(double width, double height) {
    return track([&](ChangeReport&) {
        // The viewport size is not part of the Snapshot, so this call always reports no change;
        // the size only feeds zoom to fit.
        s_.viewportWidth = width;
        s_.viewportHeight = height;
    });
}

ChangeReport Editor::showPage(const std::string& pageId) {
    return track([&](ChangeReport&) {
        // An unknown page id matches nothing, and nothing is shown or reported.
        for (const PagePtr& p : s_.document->pages)
            if (p->id == pageId) return tavrin::showPage(s_, pageId);
    });
}

ChangeReport Editor::startDocument(const DocumentPtr& doc, std::string fileName, std::optional<std::string> filePath,
                                   DocumentOrigin origin) {
    return track([&](ChangeReport& r) {
        tavrin::startDocument(s_, doc, std::move(fileName), std::move(filePath), origin);
        r.pageChanged = true;
    });
}

ChangeReport Editor::reloadDocument(const DocumentPtr& loaded) {
    return track([&](ChangeReport& r) {
        tavrin::reloadDocument(s_, loaded);
        r.pageChanged = true;
    });
}

ChangeReport Editor::markSaved(std::string fileName, std::optional<std::string> filePath,
                               std::optional<std::uint64_t> writtenRevision) {
    return track([&](ChangeReport&) {
        s_.fileName = std::move(fileName);
        s_.filePath = std::move(filePath);
        // Example: the save reads revision 5, an edit lands during the write and bumps it to 6,
        // and markSaved(..., 5) updates the name and path but leaves dirty set. With no
        // writtenRevision, the mark is always cleared.
        if (!writtenRevision || *writtenRevision == revision_) s_.dirty = false;
    });
}

CanvasScene Editor::scene(const std::optional<Rect>& within) const {
    // With no object being edited, an empty id is passed as the editing id.
    return buildCanvasScene(*currentPage(*s_.document), s_.selection, s_.editingId.value_or(""), s_.zoom, aidsOf(s_),
                            within);
}

// Returns one fragment per requested id, in the requested order. An id that is gone or hidden gets
// an empty markup and default bounds.
std::vector<CanvasFragment> Editor::fragments(const std::vector<std::string>& ids) const {
    const Page& page = *currentPage(*s_.document);
    const std::unordered_set<std::string_view> selected(s_.selection.begin(), s_.selection.end());
    // Objects of hidden layers are not drawn, and neither are connectors to them.
    const auto lookup = [&](const std::string& id) { return index_.findVisible(page, id); };
    std::vector<CanvasFragment> out;
    out.reserve(ids.size());
    for (const std::string& id : ids) {
        const DiagramObject* o = lookup(id);
        std::string markup;
        Rect bounds;
        if (const Shape* shape = o ? asShape(*o) : nullptr) {
            markup = canvasShapeFragment(*shape, selected.count(id) > 0, s_.editingId == id);
            bounds = shapeDrawingBounds(*shape);
        } else if (const Connector* c = o ? asConnector(*o) : nullptr) {
            const DiagramObject* from = lookup(c->from.shapeId);
            const DiagramObject* to = lookup(c->to.shapeId);
            // A connector is drawn only when both of its ends are found visible and are shapes;
            // otherwise its markup stays empty.
            if (from && to && isShape(*from) && isShape(*to)) {
                markup = canvasConnectorFragment(*c, *asShape(*from), *asShape(*to), selected.count(id) > 0);
                bounds = connectorDrawingBounds(*c, *asShape(*from), *asShape(*to));
            }
        }
        out.push_back({id, std::move(markup), bounds});
    }
    return out;
}

std::string Editor::aids() const {
    // The handles' shape through the index: the generic lookup scans the page.
    const Shape* handles = nullptr;
    // Handles are drawn only for exactly one selected object that is visible and a shape;
    // otherwise asShape or the lookup leaves handles null.
    if (s_.selection.size() == 1)
        if (const DiagramObject* o = index_.findVisible(*currentPage(*s_.document), s_.selection.front()))
            handles = asShape(*o);
    return canvasAids(aidsOf(s_), handles, s_.zoom);
}

// Locates each selected id through the index and skips ids not found on the shown page. It sorts
// by layer and then index to get document order.
std::vector<const DiagramObject*> Editor::selectedObjects() const {
    const Page& page = *currentPage(*s_.document);
    std::vector<std::pair<ObjectLocation, const DiagramObject*>> found;
    for (const std::string& id : s_.selection)
        if (const std::optional<ObjectLocation> at = index_.locate(page, id))
            found.emplace_back(*at, page.layers[at->layer]->objects[at->index].get());
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.layer != b.first.layer ? a.first.layer < b.first.layer : a.first.index < b.first.index;
    });
    // After the sort, entries for the same object sit next to each other, so unique on the object
    // pointer drops repeated selection entries.
    found.erase(
        std::unique(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second == b.second; }),
        found.end());
    std::vector<const DiagramObject*> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

}  // namespace tavrin
