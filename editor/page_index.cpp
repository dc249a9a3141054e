/*
 * Caches each object's layer and position by id for one page, along with the connector ids
 * attached to each shape id. A lookup trusts a cached place only after checking that the slot
 * still holds that id. When it does not, the lookup marks the cache invalid and rebuilds once.
 */
#include "editor/page_index.hpp"

namespace tavrin {

void PageIndex::ensure(const Page& page) {
    if (!valid_ || pageId_ != page.id) rebuild(page);
}

void PageIndex::rebuild(const Page& page) {
    byId_.clear();
    connectorsByShape_.clear();
    for (std::size_t l = 0; l < page.layers.size(); ++l) {
        std::size_t i = 0;
        for (const ObjectPtr& o : page.layers[l]->objects) {
            // emplace keeps an existing entry, so a repeated id maps to its first occurrence in
            // layer order.
            byId_.emplace(objectId(*o), ObjectLocation{l, i++});
            if (const Connector* c = asConnector(*o)) {
                connectorsByShape_[c->from.shapeId].push_back(c->id);
                // A connector from a shape to itself is listed once for that shape, not twice.
                if (c->to.shapeId != c->from.shapeId) connectorsByShape_[c->to.shapeId].push_back(c->id);
            }
        }
    }
    pageId_ = page.id;
    valid_ = true;
}

std::optional<ObjectLocation> PageIndex::locate(const Page& page, const std::string& id) {
    // The first pass may read a stale index. If the slot check fails, the second pass runs after a
    // rebuild.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ensure(page);
        const auto it = byId_.find(id);
        if (it == byId_.end()) return std::nullopt;
        const ObjectLocation at = it->second;
        if (at.layer < page.layers.size() && at.index < page.layers[at.layer]->objects.size() &&
            objectId(*page.layers[at.layer]->objects[at.index]) == id)
            return at;
        valid_ = false;  // the page changed under the index: look again
    }
    return std::nullopt;
}

const DiagramObject* PageIndex::find(const Page& page, const std::string& id) {
    const std::optional<ObjectLocation> at = locate(page, id);
    return at ? page.layers[at->layer]->objects[at->index].get() : nullptr;
}

const DiagramObject* PageIndex::findVisible(const Page& page, const std::string& id) {
    const std::optional<ObjectLocation> at = locate(page, id);
    return at && page.layers[at->layer]->visible ? page.layers[at->layer]->objects[at->index].get() : nullptr;
}

// Unlike the lookups, this neither checks a page nor rebuilds, so it reflects the last rebuild.
const std::vector<std::string>* PageIndex::connectorsOf(const std::string& shapeId) const {
    const auto it = connectorsByShape_.find(shapeId);
    return it == connectorsByShape_.end() ? nullptr : &it->second;
}

}  // namespace tavrin
