/*
 * Builds changed pages and documents without mutating the input. Each update gathers its changes
 * layer by layer, then withLayerObjects copies only the touched layers and the page, leaving the
 * other layers shared. Replacing objects goes through a ReplacementLookup keyed by id, while
 * replaceShapesAt skips that lookup once the caller's locations are confirmed. When nothing ends
 * up different, the input pointer is returned.
 */
#include "model/updates.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace tavrin {
namespace {

// The page with some layers' object lists replaced (a null entry keeps that layer); the page
// itself when none is.
PagePtr withLayerObjects(const PagePtr& page, std::vector<std::optional<ObjectList>> objects) {
    bool changed = false;
    std::vector<LayerPtr> layers = page->layers;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // objects has one entry per layer; an empty entry leaves that layer's pointer untouched.
        if (!objects[i]) continue;
        Layer next = *layers[i];
        next.objects = std::move(*objects[i]);
        layers[i] = share(std::move(next));
        changed = true;
    }
    if (!changed) return page;
    Page next = *page;
    next.layers = std::move(layers);
    return share(std::move(next));
}

// Finds the replacement for an id among the given objects; the last one with that id wins.
// Few objects are searched directly: a drag replaces one shape on pages of thousands.
class ReplacementLookup {
public:
    explicit ReplacementLookup(const std::vector<ObjectPtr>& objects) {
        if (objects.size() > 8) {
            // Above eight objects a map is built; a later object overwrites an earlier one with
            // the same id, so the last wins.
            for (const ObjectPtr& o : objects) byId_[objectId(*o)] = o;
        } else {
            // Up to eight objects are kept as pointers into the caller's vector, in reverse order,
            // so a linear scan meets the latest duplicate first; the lookup must not outlive that
            // vector.
            for (auto it = objects.rbegin(); it != objects.rend(); ++it) few_.emplace_back(&objectId(**it), &*it);
        }
    }
    const ObjectPtr* find(const std::string& id) const {
        // An empty few_ means map mode.
        if (few_.empty()) {
            auto it = byId_.find(id);
            return it == byId_.end() ? nullptr : &it->second;
        }
        for (const auto& [candidate, object] : few_)
            if (sameId(*candidate, id)) return object;
        return nullptr;
    }

private:
    std::vector<std::pair<const std::string*, const ObjectPtr*>> few_;  // latest first
    std::unordered_map<std::string_view, ObjectPtr> byId_;
};

PagePtr replaceMatching(const PagePtr& page, const std::vector<ObjectPtr>& objects, bool shapesOnly) {
    if (objects.empty()) return page;
    const ReplacementLookup lookup(objects);
    std::vector<std::optional<ObjectList>> lists(page->layers.size());
    for (std::size_t l = 0; l < page->layers.size(); ++l) {
        const ObjectList& current = page->layers[l]->objects;
        std::vector<std::pair<std::size_t, ObjectPtr>> changes;
        std::size_t i = 0;
        for (const ObjectPtr& o : current) {
            if (!shapesOnly || isShape(*o)) {
                const ObjectPtr* replacement = lookup.find(objectId(*o));
                // A replacement that is the same pointer as the current object records no change,
                // so replacing with the same records returns the page unchanged.
                if (replacement && *replacement != o) changes.emplace_back(i, *replacement);
            }
            ++i;
        }
        if (!changes.empty()) lists[l] = current.withReplacements(changes);
    }
    return withLayerObjects(page, std::move(lists));
}

}  // namespace

DocumentPtr replacePage(const DocumentPtr& doc, const PagePtr& page) {
    bool changed = false;
    std::vector<PagePtr> pages = doc->pages;
    for (PagePtr& p : pages) {
        // A page already holding this exact pointer is left alone, so passing the current page
        // returns doc itself.
        if (p->id == page->id && p != page) {
            p = page;
            changed = true;
        }
    }
    if (!changed) return doc;
    Document next = *doc;
    next.pages = std::move(pages);
    return share(std::move(next));
}

PagePtr replaceObjects(const PagePtr& page, const std::vector<ObjectPtr>& objects) {
    return replaceMatching(page, objects, false);
}

PagePtr replaceShapes(const PagePtr& page, const std::vector<ObjectPtr>& shapes) {
    return replaceMatching(page, shapes, true);
}

PagePtr replaceShapesAt(const PagePtr& page, const std::vector<std::pair<ObjectLocation, ObjectPtr>>& shapes) {
    std::vector<std::vector<std::pair<std::size_t, ObjectPtr>>> byLayer(page->layers.size());
    for (const auto& [at, shape] : shapes) {
        // A location counts only when it is in range and holds a shape whose id equals the
        // replacement's.
        const bool holds = at.layer < page->layers.size() && at.index < page->layers[at.layer]->objects.size() &&
                           isShape(*page->layers[at.layer]->objects[at.index]) &&
                           objectId(*page->layers[at.layer]->objects[at.index]) == objectId(*shape);
        if (!holds) {
            std::vector<ObjectPtr> plain;
            for (const auto& entry : shapes) plain.push_back(entry.second);
            // One bad location abandons the changes gathered so far and redoes the whole call by
            // id.
            return replaceShapes(page, plain);
        }
        if (page->layers[at.layer]->objects[at.index] != shape) byLayer[at.layer].emplace_back(at.index, shape);
    }
    std::vector<std::optional<ObjectList>> lists(page->layers.size());
    for (std::size_t i = 0; i < lists.size(); ++i)
        if (!byLayer[i].empty()) lists[i] = page->layers[i]->objects.withReplacements(byLayer[i]);
    return withLayerObjects(page, std::move(lists));
}

PagePtr addObject(const PagePtr& page, const ObjectPtr& object, const std::optional<std::string>& layerId) {
    // layers.size() stands for no target; it is kept when layerId names no layer.
    std::size_t target = page->layers.size();
    if (layerId) {
        for (std::size_t i = 0; i < page->layers.size(); ++i)
            if (page->layers[i]->id == *layerId) {
                target = i;
                break;
            }
    } else {
        // Without a layer id, the first layer is the fallback when every layer is hidden or
        // locked.
        target = 0;
        for (std::size_t i = 0; i < page->layers.size(); ++i)
            if (page->layers[i]->visible && !page->layers[i]->locked) {
                target = i;
                break;
            }
    }
    if (target >= page->layers.size()) return page;
    Layer layer = *page->layers[target];
    layer.objects = layer.objects.pushed(object);
    Page next = *page;
    // The copied page shares every other layer pointer; only the target is swapped.
    next.layers[target] = share(std::move(layer));
    return share(std::move(next));
}

PagePtr addObjects(const PagePtr& page, const std::vector<ObjectPtr>& objects,
                   const std::optional<std::string>& layerId) {
    PagePtr result = page;
    // Each object is added by its own addObject call, so objects land in vector order with the
    // last on top, and each call produces a fresh page.
    for (const ObjectPtr& o : objects) result = addObject(result, o, layerId);
    return result;
}

PagePtr deleteObjects(const PagePtr& page, const IdSet& ids) {
    if (ids.empty()) return page;
    // An object is doomed by its own id, or, for a connector, when either end's shapeId is in ids;
    // deleting shape A also removes a connector from A to B.
    auto doomed = [&](const DiagramObject& o) {
        if (ids.count(objectId(o))) return true;
        const Connector* c = asConnector(o);
        return c && (ids.count(c->from.shapeId) || ids.count(c->to.shapeId));
    };
    std::vector<std::optional<ObjectList>> lists(page->layers.size());
    for (std::size_t l = 0; l < page->layers.size(); ++l) {
        const ObjectList& current = page->layers[l]->objects;
        // A layer with nothing to remove keeps its list and stays shared.
        if (std::none_of(current.begin(), current.end(), [&](const ObjectPtr& o) { return doomed(*o); })) continue;
        ObjectList::Builder kept;
        for (const ObjectPtr& o : current)
            if (!doomed(*o)) kept.push_back(o);
        lists[l] = std::move(kept).build();
    }
    return withLayerObjects(page, std::move(lists));
}

}  // namespace tavrin
