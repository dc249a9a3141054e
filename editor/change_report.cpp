/*
 * Works out which objects need redrawing between two versions of a page. diffPages first compares
 * the page and layer frames, and any difference there means a full redraw. Otherwise diffObjects
 * compares each layer's object lists by pointer identity. The connectors attached to changed ids,
 * looked up in the PageIndex, are then added. The index is invalidated before it is used whenever
 * objects came, went, were restacked or a connector changed, so connectorsOf answers for the new
 * page.
 */
#include "editor/change_report.hpp"

#include <unordered_map>
#include <unordered_set>

namespace tavrin {
namespace {

bool sameLayerFrame(const Layer& a, const Layer& b) {
    return a.id == b.id && a.visible == b.visible && a.locked == b.locked;
}

// Compares two versions of one layer's objects, chunk by chunk; chunks both share are skipped.
// connectorsChanged is set when a connector came, went or changed.
void diffObjects(const ObjectList& before, const ObjectList& after, std::unordered_set<std::string>& changed,
                 bool& orderChanged, bool& connectorsChanged) {
    // Lists that share storage hold the same pointers, so there is nothing to compare.
    if (before.sharesStorageWith(after)) return;
    // Same count: the chunks are compared pair by pair, and unchanged chunks are skipped by
    // pointer. A different id in the same slot means restacking.
    if (before.size() == after.size()) {
        const auto& a = before.chunks();
        const auto& b = after.chunks();
        for (std::size_t c = 0; c < a.size(); ++c) {
            if (a[c] == b[c]) continue;
            for (std::size_t i = 0; i < a[c]->size(); ++i) {
                const ObjectPtr& x = (*a[c])[i];
                const ObjectPtr& y = (*b[c])[i];
                if (x == y) continue;
                if (objectId(*x) != objectId(*y)) orderChanged = true;
                // A connector on either side of a changed slot may change which shapes are joined,
                // so the index must be rebuilt.
                if (!isShape(*x) || !isShape(*y)) connectorsChanged = true;
                changed.insert(objectId(*x));
                changed.insert(objectId(*y));
            }
        }
        return;
    }
    // The count changed, so objects came or went. Order and connectors are assumed changed, and
    // ids are matched through a map. New ids and ids whose record pointer differs count as
    // changed, and ids left in the map were removed.
    orderChanged = true;
    connectorsChanged = true;
    std::unordered_map<std::string_view, const DiagramObject*> old;
    for (const ObjectPtr& o : before) old.emplace(objectId(*o), o.get());
    for (const ObjectPtr& o : after) {
        const auto it = old.find(objectId(*o));
        if (it == old.end() || it->second != o.get()) changed.insert(objectId(*o));
        if (it != old.end()) old.erase(it);
    }
    for (const auto& [id, _] : old) changed.insert(std::string(id));
}

}  // namespace

void diffPages(const Page& before, const Page& after, ChangeReport& report, PageIndex& index) {
    // The same page object on both sides means nothing changed.
    if (&before == &after) return;
    if (before.id != after.id || before.layers.size() != after.layers.size() || before.width != after.width ||
        before.height != after.height || before.background != after.background || before.grid.size != after.grid.size ||
        before.grid.visible != after.grid.visible) {
        report.pageChanged = true;
        index.invalidate();
        return;
    }
    std::unordered_set<std::string> changed;
    bool orderChanged = false, connectorsChanged = false;
    for (std::size_t i = 0; i < before.layers.size(); ++i) {
        const Layer& a = *before.layers[i];
        const Layer& b = *after.layers[i];
        if (&a == &b) continue;
        if (!sameLayerFrame(a, b)) {
            report.pageChanged = true;
            index.invalidate();
            return;
        }
        diffObjects(a.objects, b.objects, changed, orderChanged, connectorsChanged);
    }
    if (changed.empty()) return;
    // Invalidating before ensure makes the index rebuild from the new page, so it knows about
    // added and removed connectors.
    if (orderChanged || connectorsChanged) index.invalidate();
    // A connector is drawn from its two shapes: it changes when either does.
    index.ensure(after);
    std::vector<std::string> connectors;
    for (const std::string& id : changed)
        if (const std::vector<std::string>* ids = index.connectorsOf(id))
            connectors.insert(connectors.end(), ids->begin(), ids->end());
    // Connector ids go into the same set, so a connector joined to two changed shapes is listed
    // once.
    changed.insert(connectors.begin(), connectors.end());
    report.orderChanged = report.orderChanged || orderChanged;
    // Appended to any ids the report already holds.
    report.objects.insert(report.objects.end(), changed.begin(), changed.end());
}

}  // namespace tavrin
