/*
 * Works out a connector's route from the rectangles of its two shapes and writes routes and
 * arrowheads as SVG path text. routeConnector picks a side for each end and starts from that
 * side's midpoint. It then lays out points for the kind and derives the label point and both end
 * angles from the finished list. The path functions only format the points they are given.
 */
#include "geometry/routing.hpp"

#include <cmath>

#include "geometry/path_text.hpp"

namespace tavrin {
namespace {

bool isHorizontal(Side s) { return s == Side::E || s == Side::W; }

// North lowers y, so page y grows downward; any side not listed is treated as west.
Point outward(Point p, Side s, double d) {
    switch (s) {
        case Side::N: return {p.x, p.y - d};
        case Side::S: return {p.x, p.y + d};
        case Side::E: return {p.x + d, p.y};
        default: return {p.x - d, p.y};
    }
}

Point midpoint(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

}  // namespace

Point portPoint(const Shape& s, Side side) {
    switch (side) {
        case Side::N: return {s.x + s.w / 2, s.y};
        case Side::E: return {s.x + s.w, s.y + s.h / 2};
        case Side::S: return {s.x + s.w / 2, s.y + s.h};
        default: return {s.x, s.y + s.h / 2};
    }
}

Side facingSide(const Shape& s, Point p) {
    const double dx = p.x - (s.x + s.w / 2);
    const double dy = p.y - (s.y + s.h / 2);
    // Compares |dx|/w with |dy|/h by cross-multiplying, and a tie goes vertical. For example, a
    // 100 by 50 shape seen from (150, 75) has 100 times 50 equal to 50 times 100, which gives S.
    if (std::fabs(dx) * s.h > std::fabs(dy) * s.w) return dx >= 0 ? Side::E : Side::W;
    return dy >= 0 ? Side::S : Side::N;
}

Side resolveSide(const Shape& shape, const Shape& other, std::string_view port) {
    if (port == "n") return Side::N;
    if (port == "e") return Side::E;
    if (port == "s") return Side::S;
    if (port == "w") return Side::W;
    return facingSide(shape, {other.x + other.w / 2, other.y + other.h / 2});
}

std::vector<Point> elbowRoute(Point a, Point b, Side sa, Side sb) {
    const Point p = outward(a, sa, kElbowStub);
    const Point q = outward(b, sb, kElbowStub);
    std::vector<Point> raw = {a, p};
    // Two horizontal sides join by a vertical jog at the middle x, and two vertical sides by a
    // horizontal jog at the middle y. Mixed sides need a single corner.
    if (isHorizontal(sa)) {
        if (isHorizontal(sb)) {
            const double mx = (p.x + q.x) / 2;
            raw.push_back({mx, p.y});
            raw.push_back({mx, q.y});
        } else {
            raw.push_back({q.x, p.y});
        }
    } else if (!isHorizontal(sb)) {
        const double my = (p.y + q.y) / 2;
        raw.push_back({p.x, my});
        raw.push_back({q.x, my});
    } else {
        raw.push_back({p.x, q.y});
    }
    raw.push_back(q);
    raw.push_back(b);

    // A point within 0.5 of the last kept one on both axes is dropped, so a jog of zero height
    // does not leave a doubled corner.
    std::vector<Point> kept;
    for (const Point& pt : raw) {
        if (!kept.empty() && std::fabs(pt.x - kept.back().x) < kNearDuplicate &&
            std::fabs(pt.y - kept.back().y) < kNearDuplicate)
            continue;
        kept.push_back(pt);
    }
    return kept;
}

Route routeConnector(const Connector& c, const Shape& from, const Shape& to) {
    const Side sa = resolveSide(from, to, c.from.port);
    const Side sb = resolveSide(to, from, c.to.port);
    const Point a = portPoint(from, sa);
    const Point b = portPoint(to, sb);

    Route r;
    r.kind = c.kind;
    if (c.kind == "straight") {
        r.points = {a, b};
    } else if (c.kind == "curve") {
        // The one control point sits 36 out from the midpoint of the two ends, in the direction of
        // the from side only.
        r.points = {a, outward(midpoint(a, b), sa, kCurveBulge), b};
    } else {
        r.points = elbowRoute(a, b, sa, sb);
    }

    const std::vector<Point>& pts = r.points;
    const std::size_t n = pts.size();
    // With three points the label goes on the middle one, which is a curve's control point or an
    // elbow's only corner. Longer lists use the point at index n/2.
    if (n == 3) r.labelAt = pts[1];
    else if (n <= 2) r.labelAt = midpoint(pts.front(), pts.back());
    else r.labelAt = pts[n / 2];

    const Point last = pts.back();
    const Point prev = n > 1 ? pts[n - 2] : pts.front();
    const Point first = pts.front();
    const Point next = n > 1 ? pts[1] : pts.back();
    r.endAngle = std::atan2(last.y - prev.y, last.x - prev.x);
    // startAngle points from the second point back to the first, so an arrowhead at the start end
    // can be drawn with the same arrowheadPath.
    r.startAngle = std::atan2(first.y - next.y, first.x - next.x);
    return r;
}

std::string polylinePath(const std::vector<Point>& points) {
    PathText p;
    for (std::size_t i = 0; i < points.size(); ++i) p.cmd(i == 0 ? 'M' : 'L', {points[i].x, points[i].y});
    return std::move(p).str();
}

std::string curvePath(const std::vector<Point>& points) {
    // Only the first three points are used: the start, the control point and the end.
    if (points.size() < 3) return polylinePath(points);
    return std::move(PathText()
                         .cmd('M', {points[0].x, points[0].y})
                         .cmd('Q', {points[1].x, points[1].y, points[2].x, points[2].y}))
        .str();
}

std::string routePath(const Route& route) {
    return route.kind == "curve" ? curvePath(route.points) : polylinePath(route.points);
}

std::string arrowheadPath(Point tip, double angle) {
    // The two back corners lie 10 from the tip, in the reverse direction turned 0.4 radians either
    // way.
    const double u = angle + M_PI - kArrowheadHalfAngle;
    const double v = angle + M_PI + kArrowheadHalfAngle;
    return std::move(PathText()
                         .cmd('M', {tip.x, tip.y})
                         .cmd('L', {tip.x + kArrowheadSize * std::cos(u), tip.y + kArrowheadSize * std::sin(u)})
                         .cmd('L', {tip.x + kArrowheadSize * std::cos(v), tip.y + kArrowheadSize * std::sin(v)})
                         .cmd('Z'))
        .str();
}

}  // namespace tavrin
