/*
 * Turns panel actions into new page or document values and commits them, recorded. Object edits
 * copy each selected record of one type, change the copy and replace them all in one commit. Layer
 * and page edits copy the page or document, swap in the changed part and commit the whole. Number
 * fields pass through fieldNumber. It trims whole UTF-8 characters and parses with strtod,
 * rejecting trailing text, hexadecimal, infinities and NaN.
 */
#include "editor/panel_edits.hpp"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <unordered_set>

#include "editor/commit.hpp"
#include "model/blank_text.hpp"
#include "model/constructors.hpp"
#include "model/queries.hpp"
#include "model/updates.hpp"

namespace tavrin {
namespace {

const PagePtr& page(const EditorState& s) { return currentPage(*s.document); }

// Applies change to every selected object of type T and commits them, recorded, in one step.
template <class T>
void editSelected(EditorState& s, const std::function<void(T&)>& change) {
    // A set of views into the selection makes each membership test a hash lookup. The views point
    // into s.selection's strings.
    const std::unordered_set<std::string_view> ids(s.selection.begin(), s.selection.end());
    std::vector<ObjectPtr> changed;
    for (const ObjectPtr& o : allObjects(*page(s))) {
        const T* record = std::get_if<T>(o.get());
        // Objects of other types and unselected ones are skipped; records are copied, never
        // changed in place.
        if (!record || !ids.count(record->id)) continue;
        T next = *record;
        change(next);
        changed.push_back(shareObject(std::move(next)));
    }
    // When no object of type T is selected, nothing is committed.
    if (!changed.empty()) commitPage(s, replaceObjects(page(s), changed), true);
}

const Shape* firstSelectedShape(const EditorState& s) {
    const std::unordered_set<std::string_view> ids(s.selection.begin(), s.selection.end());
    // "First" follows page order as pageShapes returns it, not the order the shapes were selected
    // in.
    for (const Shape* shape : pageShapes(*page(s)))
        if (ids.count(shape->id)) return shape;
    return nullptr;
}

// Commits the current page with one layer changed, recorded.
void editLayer(EditorState& s, const std::string& layerId, const std::function<void(Layer&)>& change) {
    // An id not found among the page's layers ends the loop without a commit, so nothing changes.
    Page next = *page(s);
    for (LayerPtr& layer : next.layers) {
        if (layer->id != layerId) continue;
        Layer l = *layer;
        change(l);
        // Replacing the pointer in the copied page leaves the current page's layer object
        // untouched.
        layer = share(std::move(l));
        commitPage(s, share(std::move(next)), true);
        return;
    }
}

// Swaps the layer with its neighbour `step` places further in the list, when there is one.
void moveLayer(EditorState& s, const std::string& layerId, int step) {
    Page next = *page(s);
    for (std::size_t i = 0; i < next.layers.size(); ++i) {
        if (next.layers[i]->id != layerId) continue;
        if (!canMoveLayer(next, i, step)) return;
        // canMoveLayer has kept i + step inside the list; for example, index 2 of 3 layers with
        // step +1 is refused because 3 is out of range.
        std::swap(next.layers[i], next.layers[static_cast<std::size_t>(static_cast<long>(i) + step)]);
        commitPage(s, share(std::move(next)), true);
        return;
    }
}

std::string_view trimmed(std::string_view text) {
    // Surrounding white space as JavaScript's trim() knows it: take characters off each end
    // while what is left there is blank.
    std::size_t start = 0, end = text.size();
    while (start < end) {
        std::size_t len = 1;
        while (start + len < end && (static_cast<unsigned char>(text[start + len]) & 0xC0) == 0x80) ++len;
        if (!isBlankText(text.substr(start, len))) break;
        start += len;
    }
    while (end > start) {
        std::size_t len = 1;
        while (end - len > start && (static_cast<unsigned char>(text[end - len]) & 0xC0) == 0x80) ++len;
        if (!isBlankText(text.substr(end - len, len))) break;
        end -= len;
    }
    return text.substr(start, end - start);
}

}  // namespace

std::optional<double> fieldNumber(std::string_view text) {
    const std::string_view t = trimmed(text);
    if (t.empty()) return std::nullopt;
    // strtod needs a NUL-terminated string, which a string_view does not provide.
    const std::string copy(t);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    // Number() takes decimal text only: no hexadecimal, no "inf" or "nan" words.
    if (*end != '\0' || copy.find_first_of("xXnN") != std::string::npos || !std::isfinite(v)) return std::nullopt;
    return v;
}

void setShapesText(EditorState& s, const std::string& text) {
    editSelected<Shape>(s, [&](Shape& x) { x.text = text; });
}
void setShapesFill(EditorState& s, const std::string& colour) {
    editSelected<Shape>(s, [&](Shape& x) { x.style.fill = colour; });
}
void setShapesStroke(EditorState& s, const std::string& colour) {
    editSelected<Shape>(s, [&](Shape& x) { x.style.stroke = colour; });
}
void setShapesLineWidth(EditorState& s, std::string_view fieldText) {
    const double width = fieldNumber(fieldText).value_or(0);
    editSelected<Shape>(s, [&](Shape& x) { x.style.strokeWidth = width; });
}
void setShapesFontSize(EditorState& s, std::string_view fieldText) {
    const std::optional<double> typed = fieldNumber(fieldText);
    const double size = typed && *typed != 0 ? *typed : 13;
    editSelected<Shape>(s, [&](Shape& x) { x.style.fontSize = size; });
}
void panelBold(EditorState& s) {
    const Shape* first = firstSelectedShape(s);
    if (!first) return;
    // The first shape decides for all: if its weight is 700 or more, every selected shape becomes
    // 500, otherwise 700.
    const double weight = isBold(first->style) ? 500 : 700;
    editSelected<Shape>(s, [&](Shape& x) { x.style.fontWeight = weight; });
}
void panelItalic(EditorState& s) {
    const Shape* first = firstSelectedShape(s);
    if (!first) return;
    const std::string style = isItalic(first->style) ? "normal" : "italic";
    editSelected<Shape>(s, [&](Shape& x) { x.style.fontStyle = style; });
}

void setConnectorsLabel(EditorState& s, const std::string& label) {
    editSelected<Connector>(s, [&](Connector& c) { c.label = label; });
}
void setConnectorsKind(EditorState& s, std::string_view kind) {
    // An unknown kind returns before editSelected, so no commit is made.
    if (!isConnectorKind(kind)) return;
    editSelected<Connector>(s, [&](Connector& c) { c.kind = std::string(kind); });
}
void setConnectorsEndArrow(EditorState& s, std::string_view endArrow) {
    if (endArrow != "arrow" && endArrow != "none") return;
    editSelected<Connector>(s, [&](Connector& c) { c.endArrow = std::string(endArrow); });
}

void toggleLayerVisible(EditorState& s, const std::string& layerId) {
    editLayer(s, layerId, [](Layer& l) { l.visible = !l.visible; });
}
void toggleLayerLocked(EditorState& s, const std::string& layerId) {
    editLayer(s, layerId, [](Layer& l) { l.locked = !l.locked; });
}
void renameLayer(EditorState& s, const std::string& layerId, const std::string& name) {
    editLayer(s, layerId, [&](Layer& l) { l.name = name; });
}
void moveLayerUp(EditorState& s, const std::string& layerId) { moveLayer(s, layerId, +1); }
void moveLayerDown(EditorState& s, const std::string& layerId) { moveLayer(s, layerId, -1); }

void addLayer(EditorState& s) {
    Page next = *page(s);
    // The name is numbered by count, so a page with 3 layers gets "Layer 4" whether or not a layer
    // already has that name.
    next.layers.push_back(share(createLayer("Layer " + std::to_string(next.layers.size() + 1))));
    commitPage(s, share(std::move(next)), true);
}

void renamePage(EditorState& s, const std::string& pageId, std::string_view typed) {
    const std::string_view name = trimmed(typed);
    if (name.empty()) return;
    for (const PagePtr& p : s.document->pages) {
        if (p->id != pageId) continue;
        Page next = *p;
        next.name = std::string(name);
        commitDocument(s, replacePage(s.document, share(std::move(next))), true);
        return;
    }
}

void deleteCurrentPage(EditorState& s) {
    if (!canDeletePage(*s.document)) return;
    const std::string doomed = page(s)->id;
    Document next = *s.document;
    std::erase_if(next.pages, [&](const PagePtr& p) { return p->id == doomed; });
    // canDeletePage required two or more pages, so at least one remains to become current.
    next.currentPageId = next.pages.front()->id;
    commitDocument(s, share(std::move(next)), true);
    // The selection is emptied after the commit, since a different page is now current.
    s.selection.clear();
}

bool isBold(const ShapeStyle& style) { return style.fontWeight >= 700; }
bool isItalic(const ShapeStyle& style) { return style.fontStyle == "italic"; }

bool canMoveLayer(const Page& page, std::size_t index, int step) {
    const long to = static_cast<long>(index) + step;
    // Checking index first refuses an out-of-range index; for example, index 0 with step -1 gives
    // -1 and is refused.
    return index < page.layers.size() && to >= 0 && to < static_cast<long>(page.layers.size());
}

bool canDeletePage(const Document& doc) { return doc.pages.size() > 1; }

}  // namespace tavrin
