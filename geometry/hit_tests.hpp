#pragma once
// The geometric tests that picking rests on. Shapes are tested against their unrotated
// rectangles, connectors against the straight segments of their routes (for a curve, the two
// segments through the control point rather than the drawn curve).

#include <vector>

#include "model/geometry_types.hpp"

namespace tavrin {

inline constexpr double kShapePickTolerance = 2;      // page units, whatever the zoom
inline constexpr double kConnectorPickTolerance = 6;  // screen pixels: divide by zoom

// Edges included, grown by tolerance on every side.
bool pointInRect(Point p, const Rect& r, double tolerance = 0);
// Distance from p to the segment a-b (to a when the two coincide).
double segmentDistance(Point p, Point a, Point b);
bool nearPolyline(const std::vector<Point>& points, Point p, double tolerance);

}  // namespace tavrin
