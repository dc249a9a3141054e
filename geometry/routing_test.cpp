// Ports, routes of the three kinds, arrowheads and the picking tests.

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/hit_tests.hpp"
#include "geometry/routing.hpp"
#include "model/constructors.hpp"

namespace tavrin {
namespace {

Shape box(double x, double y, double w = 100, double h = 50) { return createShape("rect", x, y, w, h); }

// Ports default to "auto", so resolveSide picks each end's side from the other shape's centre.
Connector joining(const Shape& a, const Shape& b, const char* kind, const char* fromPort = "auto",
                  const char* toPort = "auto") {
    return createConnector(a.id, b.id, kind, fromPort, toPort);
}

using Points = std::vector<Point>;

TEST(Routing, FacingSide) {
    const Shape s = box(0, 0, 100, 50);  // centre (50, 25)
    const struct {
        Point p;
        Side want;
    } cases[] = {
        {{200, 25}, Side::E},  {{-100, 25}, Side::W}, {{50, 100}, Side::S},
        {{50, -100}, Side::N}, {{150, 75}, Side::S},  // exact diagonal against the shape's proportions: vertical
        {{150, -25}, Side::N}, {{50, 25}, Side::S},   // the centre itself
    };
    for (const auto& c : cases) EXPECT_EQ(facingSide(s, c.p), c.want) << c.p.x << "," << c.p.y;
    EXPECT_EQ(resolveSide(s, box(500, 0), "n"), Side::N);
    EXPECT_EQ(resolveSide(s, box(500, 0), "north"), Side::E);  // not a side: chosen afresh
}

TEST(Routing, WorkedRoutesBelowAndBeside) {
    const Shape a = box(0, 0), b = box(300, 200);
    const Route elbow = routeConnector(joining(a, b, "elbow"), a, b);
    // a's centre (50, 25) sees b's centre 300 across and 200 down. Since 300 times 50 is less than
    // 200 times 100, a uses S and b uses N. The stubs end at y 74 and y 176, and the jog runs at y
    // 125.
    EXPECT_EQ(elbow.points, (Points{{50, 50}, {50, 74}, {50, 125}, {350, 125}, {350, 176}, {350, 200}}));
    // There are six points, so the label goes at index 3.
    EXPECT_EQ(elbow.labelAt, (Point{350, 125}));
    EXPECT_DOUBLE_EQ(elbow.endAngle, M_PI / 2);
    EXPECT_DOUBLE_EQ(elbow.startAngle, -M_PI / 2);

    const Route straight = routeConnector(joining(a, b, "straight"), a, b);
    EXPECT_EQ(straight.points, (Points{{50, 50}, {350, 200}}));
    EXPECT_EQ(straight.labelAt, (Point{200, 125}));

    const Route curve = routeConnector(joining(a, b, "curve"), a, b);
    // The control point is the midpoint (200, 125) moved 36 down, because a's side is south.
    EXPECT_EQ(routePath(curve), "M 50 50 Q 200 161 350 200");
    EXPECT_EQ(curve.labelAt, (Point{200, 161}));

    const Shape c = box(300, 0);
    const Route beside = routeConnector(joining(a, c, "elbow"), a, c);
    // Both ends are horizontal and at one height, so the middle-x jog adds (200, 25) twice and the
    // copy is dropped.
    EXPECT_EQ(beside.points, (Points{{100, 25}, {124, 25}, {200, 25}, {276, 25}, {300, 25}}));
    EXPECT_EQ(beside.labelAt, (Point{200, 25}));
    EXPECT_EQ(routePath(beside), "M 100 25 L 124 25 L 200 25 L 276 25 L 300 25");
}

TEST(Routing, ExplicitPortsAndOddCases) {
    const Shape a = box(0, 0), b = box(300, 200);
    // e to n: one corner at (q.x, p.y), where the label sits.
    const Route en = routeConnector(joining(a, b, "elbow", "e", "n"), a, b);
    EXPECT_EQ(en.points, (Points{{100, 25}, {124, 25}, {350, 25}, {350, 176}, {350, 200}}));
    EXPECT_EQ(en.labelAt, (Point{350, 25}));
    // n to w: vertical first, corner at (p.x, q.y).
    const Route nw = routeConnector(joining(a, b, "elbow", "n", "w"), a, b);
    // The stub climbs to y -24, and the route then runs back down past a to b's west stub at (276,
    // 225).
    EXPECT_EQ(nw.points, (Points{{50, 0}, {50, -24}, {50, 225}, {276, 225}, {300, 225}}));
    // Curves bulge by the from side only.
    const Route west = routeConnector(joining(a, b, "curve", "w", "n"), a, b);
    // The midpoint of (0, 25) and (350, 200) is moved 36 to the left, because the from side is
    // west.
    EXPECT_EQ(west.points[1], (Point{(0 + 350) / 2.0 - 36, (25 + 200) / 2.0}));

    // Both ends on one shape: bottom middle, 24 below, bottom middle again.
    const Route self = routeConnector(joining(a, a, "elbow"), a, a);
    // facingSide at a shape's own centre gives S for both ends, and the repeated stub points
    // collapse into one.
    EXPECT_EQ(self.points, (Points{{50, 50}, {50, 74}, {50, 50}}));
    EXPECT_EQ(self.labelAt, (Point{50, 74}));
}

TEST(Routing, PathsAndArrowheads) {
    EXPECT_EQ(polylinePath({{0, 0}, {1.5, -2}}), "M 0 0 L 1.5 -2");
    EXPECT_EQ(curvePath({{0, 0}, {1, 1}}), "M 0 0 L 1 1");
    const std::string head = arrowheadPath({300, 25}, 0);
    double x1, y1, x2, y2;
    ASSERT_EQ(std::sscanf(head.c_str(), "M 300 25 L %lf %lf L %lf %lf Z", &x1, &y1, &x2, &y2), 4) << head;
    // At angle 0 the corners sit at π ± 0.4, which gives 300 - 10 cos 0.4 ≈ 290.79 for x and 25 ±
    // 10 sin 0.4 ≈ 28.89 and 21.11 for y.
    EXPECT_NEAR(x1, 290.79, 0.005);
    EXPECT_NEAR(y1, 28.89, 0.005);
    EXPECT_NEAR(x2, 290.79, 0.005);
    EXPECT_NEAR(y2, 21.11, 0.005);
}

TEST(HitTests, RectsSegmentsPolylines) {
    const Rect r{10, 10, 100, 50};
    EXPECT_TRUE(pointInRect({10, 10}, r));
    EXPECT_TRUE(pointInRect({110, 60}, r));
    // The margin grows the rectangle on every side, so x 8 is inside and x 7.99 is outside.
    EXPECT_TRUE(pointInRect({8, 30}, r, 2));
    EXPECT_FALSE(pointInRect({7.99, 30}, r, 2));
    EXPECT_TRUE(pointInRect({112, 62}, r, 2));
    EXPECT_FALSE(pointInRect({112.01, 30}, r, 2));

    // A zero-length segment is measured to its single point, which makes a 3-4-5 triangle here.
    EXPECT_DOUBLE_EQ(segmentDistance({3, 4}, {0, 0}, {0, 0}), 5);
    EXPECT_DOUBLE_EQ(segmentDistance({5, 3}, {0, 0}, {10, 0}), 3);
    EXPECT_DOUBLE_EQ(segmentDistance({-3, 4}, {0, 0}, {10, 0}), 5);  // beyond the end: to the end point
    // (13, 5) is exactly 3 from the vertical segment at x 10, and a distance equal to the limit
    // counts as near.
    EXPECT_TRUE(nearPolyline({{0, 0}, {10, 0}, {10, 10}}, {13, 5}, 3));
    EXPECT_FALSE(nearPolyline({{0, 0}, {10, 0}, {10, 10}}, {13.1, 5}, 3));
    // A single point has no segment, so nothing is near it, not even the point itself.
    EXPECT_FALSE(nearPolyline({{0, 0}}, {0, 0}, 3));
}

}  // namespace
}  // namespace tavrin
