#include "geometry/snapping.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavrin {
namespace {

struct Candidate {
    double delta;
    double at;
};

// Offers every pair of lines to the candidate: the smallest distance within the threshold wins,
// and a later pair replaces the candidate only when strictly closer.
void consider(std::optional<Candidate>& best, const double (&moving)[3], const double (&other)[3]) {
    for (double m : moving)
        for (double o : other) {
            const double delta = o - m;
            if (std::fabs(delta) <= kGuideThreshold && (!best || std::fabs(delta) < std::fabs(best->delta)))
                best = Candidate{delta, o};
        }
}

}  // namespace

double roundHalfUp(double v) {
    const double f = std::floor(v);
    return v - f >= 0.5 ? f + 1 : f;
}

Rect movedBounds(const std::vector<const Shape*>& shapes, double dx, double dy) {
    if (shapes.empty()) return {};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Shape* s : shapes) {
        const double x = s->x + dx, y = s->y + dy;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x + s->w);
        maxY = std::max(maxY, y + s->h);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

SnapResult snapMove(const std::vector<const Shape*>& moving, const std::vector<const Shape*>& others, double dx,
                    double dy, double g, bool snap, bool guides) {
    SnapResult r;
    if (moving.empty()) return r;
    r.x = dx;
    r.y = dy;
    if (snap && g > 0) {
        const Rect u = movedBounds(moving, dx, dy);
        r.x = roundHalfUp(u.x / g) * g - (u.x - dx);
        r.y = roundHalfUp(u.y / g) * g - (u.y - dy);
    }
    if (!guides || others.empty()) return r;

    const Rect d = movedBounds(moving, r.x, r.y);
    const double vertical[3] = {d.x, d.x + d.w / 2, d.x + d.w};
    const double horizontal[3] = {d.y, d.y + d.h / 2, d.y + d.h};
    std::optional<Candidate> bestX, bestY;
    // A shape whose extent along an axis stays well over the threshold away from the moving
    // box's extent has no line near any of the box's lines on that axis; skipping it changes
    // nothing and spares the nine comparisons on pages of thousands of shapes.
    const auto near = [](double a0, double a1, double b0, double b1) {
        return !(b0 > a1 + kGuideThreshold + 1 || b1 < a0 - kGuideThreshold - 1);
    };
    for (const Shape* o : others) {
        if (near(d.x, d.x + d.w, o->x, o->x + o->w)) {
            const double ov[3] = {o->x, o->x + o->w / 2, o->x + o->w};
            consider(bestX, vertical, ov);
        }
        if (near(d.y, d.y + d.h, o->y, o->y + o->h)) {
            const double oh[3] = {o->y, o->y + o->h / 2, o->y + o->h};
            consider(bestY, horizontal, oh);
        }
    }
    if (bestX) {
        r.x += bestX->delta;
        r.guides.push_back({'x', bestX->at});
    }
    if (bestY) {
        r.y += bestY->delta;
        r.guides.push_back({'y', bestY->at});
    }
    return r;
}

Point snapPoint(Point p, double g, bool snap) {
    if (!snap || g <= 0) return p;
    return {roundHalfUp(p.x / g) * g, roundHalfUp(p.y / g) * g};
}

}  // namespace tavrin
