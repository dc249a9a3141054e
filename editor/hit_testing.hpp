#pragma once
// What lies under a page point, in the order the canvas picks things: shapes of unlocked,
// visible layers from the top down; then connectors of visible layers (locked ones included)
// whose two shapes are visible; the selected shape's handles before both.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/geometry_types.hpp"
#include "model/records.hpp"

namespace tavrin {

const Shape* shapeAt(const Page& page, Point p);
const Connector* connectorAt(const Page& page, Point p, double zoom);
// Only when selection is exactly one visible shape: the first handle whose square of 7/zoom on
// each side of its point holds p.
std::optional<std::string_view> handleAt(const Page& page, const std::vector<std::string>& selection, Point p,
                                         double zoom);

// The first shape with this id on a visible layer (locked ones included), or null.
const Shape* visibleShape(const Page& page, std::string_view id);

}  // namespace tavrin
