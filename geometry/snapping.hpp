#pragma once
// Where a move ends: first the selection's bounding box snaps its top-left corner to the grid,
// then smart guides pull it onto the nearest edge or centre line of another shape.

#include <vector>

#include "model/geometry_types.hpp"
#include "model/records.hpp"

namespace tavrin {

inline constexpr double kGuideThreshold = 6;  // page units, the same at every zoom

struct Guide {
    char axis = 'x';  // 'x': a vertical line at x = at; 'y': a horizontal line at y = at
    double at = 0;
    friend bool operator==(const Guide&, const Guide&) = default;
};

struct SnapResult {
    double x = 0;  // the offset to apply to every moving shape
    double y = 0;
    std::vector<Guide> guides;  // at most one per axis, x first
};

// Rounds to the nearest whole number, an exact half towards positive infinity.
double roundHalfUp(double v);

Rect movedBounds(const std::vector<const Shape*>& shapes, double dx, double dy);
// moving: the shapes as they were when the move began; others: the snapping targets in page
// order. On equal distances the guide found first stays.
SnapResult snapMove(const std::vector<const Shape*>& moving, const std::vector<const Shape*>& others, double dx,
                    double dy, double gridSize, bool snap, bool guides);
Point snapPoint(Point p, double gridSize, bool snap);

}  // namespace tavrin
