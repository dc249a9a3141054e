#pragma once
// Auto-layout of shapes: the shapes moved by the layered layout ("tb", "lr") or the mind map
// ("mind"), only their x and y changed, the whole result shifted so that its top-left corner
// (the least x and the least y over the shapes) is where it was. Connectors whose ends are not
// both among the shapes are ignored; two connectors between the same two shapes in the same
// direction count once. Any other mode is laid out top to bottom.

#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace tavrin {

std::vector<Shape> layoutShapes(const std::vector<Shape>& shapes, const std::vector<Connector>& connectors,
                                std::string_view mode);

}  // namespace tavrin
