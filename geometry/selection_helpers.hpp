#pragma once
#include <string>
#include <vector>

#include "model/geometry_types.hpp"

namespace tavrin {

// The rectangle two points span.
Rect rectFromPoints(Point a, Point b);
// True only when the two share an area; rectangles that merely touch do not overlap.
bool rectsOverlap(const Rect& a, const Rect& b);
// ids already selected are removed, the others appended in the order given; the rest keep order.
std::vector<std::string> toggleIds(const std::vector<std::string>& selection, const std::vector<std::string>& ids);

}  // namespace tavrin
