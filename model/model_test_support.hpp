/*
 * Test builders start from the real constructors and then set the fields a test needs, chiefly
 * fixed ids that tests can refer to. Layers, pages and documents are wrapped with share into the
 * pointers that the query and update functions take.
 */
#pragma once
// Small builders for tests: pages and documents assembled from objects without going through
// the file reader.

#include <vector>

#include "model/constructors.hpp"
#include "model/records.hpp"

namespace tavrin::testing {

inline Shape shapeWithId(std::string id, double x = 0, double y = 0, double w = 100, double h = 50) {
    Shape s = createShape("rect", x, y, w, h);
    s.id = std::move(id);
    return s;
}

inline Connector connectorWithId(std::string id, std::string from, std::string to) {
    Connector c = createConnector(from, to);
    c.id = std::move(id);
    return c;
}

inline LayerPtr layerOf(std::vector<ObjectPtr> objects, bool visible = true, bool locked = false, std::string id = "") {
    Layer l = createLayer();
    // An empty id keeps the id that createLayer generated.
    if (!id.empty()) l.id = std::move(id);
    l.visible = visible;
    l.locked = locked;
    l.objects = ObjectList::from(std::move(objects));
    return share(std::move(l));
}

inline PagePtr pageOf(std::vector<LayerPtr> layers) {
    Page p = createPage();
    p.layers = std::move(layers);
    return share(std::move(p));
}

inline DocumentPtr documentOf(std::vector<PagePtr> pages) {
    Document d = createDocument();
    d.pages = std::move(pages);
    // The first page becomes the current one, so pages must not be empty.
    d.currentPageId = d.pages.front()->id;
    return share(std::move(d));
}

}  // namespace tavrin::testing
