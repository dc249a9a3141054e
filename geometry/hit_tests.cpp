/*
 * These are point-in-rectangle and point-to-segment distance tests. nearPolyline runs
 * segmentDistance on each consecutive pair of points and stops at the first segment within
 * tolerance.
 */
#include "geometry/hit_tests.hpp"

#include <algorithm>
#include <cmath>

namespace tavrin {

bool pointInRect(Point p, const Rect& r, double t) {
    return r.x - t <= p.x && p.x <= r.x + r.w + t && r.y - t <= p.y && p.y <= r.y + r.h + t;
}

double segmentDistance(Point p, Point a, Point b) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double lengthSquared = vx * vx + vy * vy;
    if (lengthSquared == 0) return std::hypot(p.x - a.x, p.y - a.y);
    // t projects p onto a–b as a fraction of the segment and is clamped to it. For p (5,5) and
    // segment (0,0)–(10,0), t is 0.5 and the distance is 5.
    const double t = std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / lengthSquared, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

bool nearPolyline(const std::vector<Point>& points, Point p, double tolerance) {
    // A polyline of fewer than two points has no segment, so it never matches.
    for (std::size_t i = 1; i < points.size(); ++i)
        if (segmentDistance(p, points[i - 1], points[i]) <= tolerance) return true;
    return false;
}

}  // namespace tavrin
