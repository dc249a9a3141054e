/*
 * Finds what lies under a page point by walking layers and objects from the end of each list back,
 * so the topmost match wins. Shapes are tested against their box with a fixed tolerance.
 * Connectors are tested against the route between their two end shapes. Handles are small squares
 * whose page size shrinks as zoom grows.
 */
#include "editor/hit_testing.hpp"

#include <unordered_map>

#include "geometry/hit_tests.hpp"
#include "geometry/resizing.hpp"
#include "geometry/routing.hpp"
#include "model/queries.hpp"

namespace tavrin {

const Shape* shapeAt(const Page& page, Point p) {
    // Later layers and later objects draw on top, so this walks both backwards and returns the
    // first hit. Hidden or locked layers are skipped.
    for (auto layer = page.layers.rbegin(); layer != page.layers.rend(); ++layer) {
        if (!(*layer)->visible || (*layer)->locked) continue;
        const ObjectList& objects = (*layer)->objects;
        // i-- > 0 counts down from size()-1 to 0 without the unsigned index wrapping; an empty
        // layer runs no iterations.
        for (std::size_t i = objects.size(); i-- > 0;) {
            const Shape* s = asShape(*objects[i]);
            if (s && pointInRect(p, {s->x, s->y, s->w, s->h}, kShapePickTolerance)) return s;
        }
    }
    return nullptr;
}

const Connector* connectorAt(const Page& page, Point p, double zoom) {
    std::unordered_map<std::string_view, const Shape*> shapes;
    // An id map lets each connector end resolve in one lookup; emplace keeps the first shape when
    // ids repeat.
    for (const Shape* s : pageShapes(page, true)) shapes.emplace(s->id, s);
    const std::vector<const Connector*> connectors = pageConnectors(page, true);
    for (auto it = connectors.rbegin(); it != connectors.rend(); ++it) {
        const auto from = shapes.find((*it)->from.shapeId);
        const auto to = shapes.find((*it)->to.shapeId);
        // A connector whose end shape is not in the map has no route to test and cannot be picked.
        if (from == shapes.end() || to == shapes.end()) continue;
        const Route route = routeConnector(**it, *from->second, *to->second);
        // Dividing by zoom keeps the tolerance fixed on screen: at zoom 2 the page-space tolerance
        // halves.
        if (nearPolyline(route.points, p, kConnectorPickTolerance / zoom)) return *it;
    }
    return nullptr;
}

std::optional<std::string_view> handleAt(const Page& page, const std::vector<std::string>& selection, Point p,
                                         double zoom) {
    if (selection.size() != 1) return std::nullopt;
    const Shape* s = visibleShape(page, selection.front());
    if (!s) return std::nullopt;
    // At zoom 1 a handle square spans 14 page units centred on its point; at zoom 2 it spans 7.
    const double half = 7 / zoom;
    for (std::string_view handle : HANDLE_NAMES) {
        const Point h = handlePoint(*s, handle);
        if (pointInRect(p, {h.x - half, h.y - half, 2 * half, 2 * half})) return handle;
    }
    return std::nullopt;
}

const Shape* visibleShape(const Page& page, std::string_view id) {
    for (const LayerPtr& layer : page.layers) {
        if (!layer->visible) continue;
        for (const ObjectPtr& o : layer->objects) {
            const Shape* s = asShape(*o);
            if (s && s->id == id) return s;
        }
    }
    return nullptr;
}

}  // namespace tavrin
