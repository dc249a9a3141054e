#pragma once
// Read-only walks over a page. Pointers to records returned here stay valid while the page (or
// the document holding it) is alive.

#include <vector>

#include "model/geometry_types.hpp"
#include "model/records.hpp"

namespace tavrin {

// The page whose id is currentPageId; the first page when none is.
const PagePtr& currentPage(const Document& doc);

// Objects of all layers (or of visible layers), bottom layer first, each layer in list order.
std::vector<ObjectPtr> allObjects(const Page& page);
std::vector<ObjectPtr> visibleObjects(const Page& page);
std::vector<const Shape*> pageShapes(const Page& page, bool visibleOnly = false);
std::vector<const Connector*> pageConnectors(const Page& page, bool visibleOnly = false);

Point shapeCenter(const Rect& r);
Point shapeCenter(const Shape& s);
Rect shapeRect(const Shape& s);

// The edges of the smallest box holding every shape's rectangle, as edges rather than a Rect so
// that callers compute with the very values (maxX, not minX + width); shapes must not be empty.
struct Extent {
    double minX, minY, maxX, maxY;
};
Extent shapesExtent(const std::vector<const Shape*>& shapes);

// The visible shapes' extent grown by margin on every side, whose right and bottom edges reach
// at least the page's; the page rectangle itself when nothing visible is on it.
Rect contentBounds(const Page& page, double margin = 40);

}  // namespace tavrin
