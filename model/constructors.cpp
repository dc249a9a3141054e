/*
 * Builds new pages, layers, shapes and connectors, each with a fresh id from newId and the model's
 * default style or background. Shape kinds may raise the requested size and supply a default text.
 * A new page always holds one layer, and a new document holds one page that is also its current
 * page.
 */
#include "model/constructors.hpp"

#include <algorithm>

#include "model/ids.hpp"

namespace tavrin {

// Kinds not listed here, "rect" among them, get zero minimums and an empty text, so createShape
// keeps the requested size unchanged.
ShapeKindDefaults shapeKindDefaults(std::string_view kind) {
    if (kind == "ellipse" || kind == "stadium") return {132, 56, ""};
    if (kind == "diamond") return {140, 90, "Decision"};
    if (kind == "cloud") return {160, 90, "Idea"};
    if (kind == "note") return {120, 120, "Note"};
    if (kind == "text") return {120, 32, "Text"};
    return {};
}

bool isShapeKind(std::string_view kind) {
    return std::find(SHAPE_KINDS.begin(), SHAPE_KINDS.end(), kind) != SHAPE_KINDS.end();
}

bool isConnectorKind(std::string_view kind) {
    return std::find(CONNECTOR_KINDS.begin(), CONNECTOR_KINDS.end(), kind) != CONNECTOR_KINDS.end();
}

Shape createShape(std::string_view kind, double x, double y, double w, double h, std::string_view text) {
    const ShapeKindDefaults d = shapeKindDefaults(kind);
    Shape s;
    s.id = newId("s");
    s.kind = std::string(kind);
    s.x = x;
    s.y = y;
    // A minimum only raises a size: a diamond requested at the default 140 by 64 becomes
    // max(140,140) by max(64,90), that is 140 by 90.
    s.w = d.minWidth > 0 ? std::max(w, d.minWidth) : w;
    s.h = d.minHeight > 0 ? std::max(h, d.minHeight) : h;
    s.rotation = 0;
    // An empty text argument takes the kind's default, so a new cloud reads "Idea", while a rect
    // or ellipse stays empty.
    s.text = std::string(text.empty() ? d.text : text);
    s.style = DEFAULT_SHAPE_STYLE();
    return s;
}

Connector createConnector(std::string_view fromShapeId, std::string_view toShapeId, std::string_view kind,
                          std::string_view fromPort, std::string_view toPort) {
    Connector c;
    c.id = newId("c");
    c.kind = std::string(kind);
    c.from = {std::string(fromShapeId), std::string(fromPort)};
    c.to = {std::string(toShapeId), std::string(toPort)};
    c.startArrow = "none";
    c.endArrow = "arrow";
    c.style = DEFAULT_CONNECTOR_STYLE();
    return c;
}

Layer createLayer(std::string_view name) {
    Layer l;
    l.id = newId("l");
    l.name = std::string(name);
    return l;
}

Page createPage(std::string_view name) {
    Page p;
    p.id = newId("p");
    p.name = std::string(name);
    p.background = std::string(DEFAULT_PAGE_BACKGROUND);
    // A page is never created without a layer; the reader gives a layerless page the same single
    // layer.
    p.layers.push_back(share(createLayer("Layer 1")));
    return p;
}

Document createDocument(std::string_view pageName) {
    Document d;
    d.appVersion = std::string(APP_VERSION);
    PagePtr page = share(createPage(pageName));
    // The id is copied before the pointer is moved into the page list.
    d.currentPageId = page->id;
    d.pages.push_back(std::move(page));
    return d;
}

}  // namespace tavrin
