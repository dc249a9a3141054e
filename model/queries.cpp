/*
 * Read-only queries over a page. A single helper walks the layers bottom first, and each layer's
 * objects in list order, skipping hidden layers when asked. The object, shape and connector lists
 * are all built from that walk. The geometry helpers turn a shape into its rectangle and center,
 * and contentBounds combines the visible shapes' extent with the page size.
 */
#include "model/queries.hpp"

#include <algorithm>

namespace tavrin {
namespace {

// Calls visit for every object of every layer, in page order; with visibleOnly, any layer whose
// visible flag is false is skipped as a whole, whatever its objects.
template <class Visit>
void forEachObject(const Page& page, bool visibleOnly, Visit&& visit) {
    for (const LayerPtr& layer : page.layers) {
        if (visibleOnly && !layer->visible) continue;
        for (const ObjectPtr& o : layer->objects) visit(o);
    }
}

}  // namespace

const PagePtr& currentPage(const Document& doc) {
    for (const PagePtr& p : doc.pages)
        if (p->id == doc.currentPageId) return p;
    return doc.pages.front();
}

std::vector<ObjectPtr> allObjects(const Page& page) {
    std::vector<ObjectPtr> out;
    forEachObject(page, false, [&](const ObjectPtr& o) { out.push_back(o); });
    return out;
}

std::vector<ObjectPtr> visibleObjects(const Page& page) {
    std::vector<ObjectPtr> out;
    forEachObject(page, true, [&](const ObjectPtr& o) { out.push_back(o); });
    return out;
}

std::vector<const Shape*> pageShapes(const Page& page, bool visibleOnly) {
    std::vector<const Shape*> out;
    forEachObject(page, visibleOnly, [&](const ObjectPtr& o) {
        if (const Shape* s = asShape(*o)) out.push_back(s);
    });
    return out;
}

std::vector<const Connector*> pageConnectors(const Page& page, bool visibleOnly) {
    std::vector<const Connector*> out;
    forEachObject(page, visibleOnly, [&](const ObjectPtr& o) {
        if (const Connector* c = asConnector(*o)) out.push_back(c);
    });
    return out;
}

Point shapeCenter(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
Point shapeCenter(const Shape& s) { return shapeCenter(shapeRect(s)); }
Rect shapeRect(const Shape& s) { return {s.x, s.y, s.w, s.h}; }

Extent shapesExtent(const std::vector<const Shape*>& shapes) {
    // Seeds the edges from the first shape, which is why shapes must not be empty; the loop then
    // revisits that shape, which leaves the seeds unchanged.
    double minX = shapes[0]->x, minY = shapes[0]->y;
    double maxX = shapes[0]->x + shapes[0]->w, maxY = shapes[0]->y + shapes[0]->h;
    for (const Shape* s : shapes) {
        minX = std::min(minX, s->x);
        minY = std::min(minY, s->y);
        maxX = std::max(maxX, s->x + s->w);
        maxY = std::max(maxY, s->y + s->h);
    }
    return {minX, minY, maxX, maxY};
}

Rect contentBounds(const Page& page, double margin) {
    const std::vector<const Shape*> shapes = pageShapes(page, true);
    if (shapes.empty()) return {0, 0, page.width, page.height};
    const Extent e = shapesExtent(shapes);
    const double x = e.minX - margin;
    const double y = e.minY - margin;
    // With shapes spanning x 100 to 300, margin 40 and page width 1600, x is 60 and the width is
    // max(1600, 340) - 60 = 1540, so the right edge sits at the page edge; x goes negative when a
    // shape lies within margin of the left edge.
    return {x, y, std::max(page.width, e.maxX + margin) - x, std::max(page.height, e.maxY + margin) - y};
}

}  // namespace tavrin
