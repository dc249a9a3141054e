// Moves snapping to grid and guides, resizing by handle, alignment, distribution, selection helpers.

#include <gtest/gtest.h>

#include "geometry/arrange.hpp"
#include "geometry/resizing.hpp"
#include "geometry/selection_helpers.hpp"
#include "geometry/snapping.hpp"
#include "model/constructors.hpp"

namespace tavrin {
namespace {

Shape box(double x, double y, double w = 100, double h = 50) { return createShape("rect", x, y, w, h); }

TEST(SnapMove, GridThenGuides) {
    const Shape moving = box(10, 10);
    const Shape zero = box(0, 0);
    // In "guide after grid", 6.25 rounds to 96 and 2.5 rounds up to 48. The bottom 48 is then 2
    // from 50, while the right edge 196 is 7 from 203. In "equal distances", +4 and -4 tie, so the
    // first shape's guide stays.
    const struct {
        const char* name;
        const Shape* mover;
        std::vector<Shape> others;
        double dx, dy;
        bool snap;
        SnapResult want;
    } cases[] = {
        {"grid only", &moving, {}, 5, 3, true, {6, 6, {}}},
        {"both guides, top pair found first",
         &moving,
         {box(200, 100)},
         93,
         87,
         false,
         {90, 90, {{'x', 200}, {'y', 100}}}},
        {"guide after grid, off the grid", &zero, {box(203, 0)}, 100, 40, true, {96, 50, {{'y', 50}}}},
        {"equal distances: the first found stays",
         &zero,
         {box(104, 200), box(-104, 300)},
         0,
         0,
         false,
         {4, 0, {{'x', 104}}}},
        {"nothing within 6", &zero, {box(500, 500)}, 0, 0, false, {0, 0, {}}},
    };
    for (const auto& c : cases) {
        std::vector<const Shape*> others;
        for (const Shape& o : c.others) others.push_back(&o);
        const SnapResult r = snapMove({c.mover}, others, c.dx, c.dy, 16, c.snap, true);
        EXPECT_EQ(r.x, c.want.x) << c.name;
        EXPECT_EQ(r.y, c.want.y) << c.name;
        EXPECT_EQ(r.guides, c.want.guides) << c.name;
    }
    // Guides off, or nothing moving.
    const Shape other = box(200, 100);
    EXPECT_TRUE(snapMove({&moving}, {&other}, 93, 87, 16, false, false).guides.empty());
    // An empty moving list gives zeros whatever dx and dy are.
    const SnapResult none = snapMove({}, {&other}, 5, 5, 16, true, true);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

TEST(SnapMove, SelectionSnapsByItsBoxAndHalvesRoundUp) {
    // Two shapes move together: the box's corner lands on the grid, not each shape's.
    const Shape a = box(3, 5), b = box(40, 70, 10, 10);
    // The union's corner (3, 5) rounds to the origin, so b's own corner is left off the grid.
    const SnapResult r = snapMove({&a, &b}, {}, 0, 0, 16, true, true);
    EXPECT_EQ(r.x, 0 - 3);
    EXPECT_EQ(r.y, 0 - 5);
    // Exactly halfway: 8 goes to 16, -8 goes to 0.
    const Shape at8 = box(8, -8);
    // 0.5 rounds up to 1 and -0.5 rounds up to 0, so both offsets are 8.
    const SnapResult h = snapMove({&at8}, {}, 0, 0, 16, true, false);
    EXPECT_EQ(h.x, 8);
    EXPECT_EQ(h.y, 8);
    EXPECT_EQ(snapPoint({24, -24}, 16, true), (Point{32, -16}));
    EXPECT_EQ(snapPoint({5, 5}, 0, true), (Point{5, 5}));
    EXPECT_EQ(snapPoint({5, 5}, 16, false), (Point{5, 5}));
    // The fraction is tested directly. Flooring v + 0.5 would give 1 here, because that sum rounds
    // to 1.0 as a double.
    EXPECT_EQ(roundHalfUp(0.49999999999999994), 0);
    EXPECT_EQ(roundHalfUp(-2.5), -2);
    // Once shifted, a spans (4, 7) to (104, 57) and b spans (41, 72) to (51, 82).
    EXPECT_EQ(movedBounds({&a, &b}, 1, 2), (Rect{4, 7, 100, 75}));
}

TEST(ResizeByHandle, EdgesFollowThePointer) {
    const Shape s = box(100, 100, 100, 50);  // right 200, bottom 150
    // A one-letter handle leaves the other axis alone, so "n" ignores the pointer's x of 123.
    const struct {
        const char* handle;
        Point p;
        bool snap;
        Rect want;
    } cases[] = {
        {"e", {250, 0}, false, {100, 100, 150, 50}},
        {"w", {500, 0}, false, {176, 100, 24, 50}},  // past the right edge: stops at 24
        {"se", {0, 0}, false, {100, 100, 24, 24}},   // above and left: 24 by 24, corner kept
        {"nw", {90, 95}, false, {90, 95, 110, 55}},
        {"n", {123, 60}, false, {100, 60, 100, 90}},
        {"s", {123, 171}, true, {100, 100, 100, 76}},  // snapped to 176
        {"ne", {219, 83}, true, {100, 80, 124, 70}},   // snapped to (224, 80)
    };
    for (const auto& c : cases) {
        const Shape r = resizeByHandle(s, c.handle, c.p, 16, c.snap);
        EXPECT_EQ((Rect{r.x, r.y, r.w, r.h}), c.want) << c.handle;
        EXPECT_EQ(r.id, s.id);
    }
    const Point expected[] = {{100, 100}, {150, 100}, {200, 100}, {200, 125},
                              {200, 150}, {150, 150}, {100, 150}, {100, 125}};
    // HANDLE_NAMES runs clockwise from the top-left, matching the expected list.
    for (std::size_t i = 0; i < HANDLE_NAMES.size(); ++i) EXPECT_EQ(handlePoint(s, HANDLE_NAMES[i]), expected[i]);
}

TEST(Arrange, AlignToTheWholeBox) {
    const std::vector<Shape> two = {box(0, 0, 100, 40), box(200, 100, 50, 20)};
    const struct {
        const char* mode;
        double x0, y0, x1, y1;
    } cases[] = {
        {"left", 0, 0, 0, 100}, {"right", 150, 0, 200, 100}, {"center", 75, 0, 100, 100},
        {"top", 0, 0, 200, 0},  {"bottom", 0, 80, 200, 100}, {"middle", 0, 40, 200, 50},
    };
    // The union spans x 0 to 250 and y 0 to 120. So "right" gives 150 and 200, "center" centres
    // both at 125, and "middle" centres both at 60.
    for (const auto& c : cases) {
        const auto out = alignShapes(two, c.mode);
        EXPECT_EQ(out[0].x, c.x0) << c.mode;
        EXPECT_EQ(out[0].y, c.y0) << c.mode;
        EXPECT_EQ(out[1].x, c.x1) << c.mode;
        EXPECT_EQ(out[1].y, c.y1) << c.mode;
    }
    EXPECT_EQ(alignShapes({box(5, 5)}, "left")[0].x, 5);
}

TEST(Arrange, DistributeKeepsTheEnds) {
    // Given out of order: the sort is by left edge.
    const std::vector<Shape> three = {box(300, 0, 100), box(0, 0, 100), box(130, 0, 40)};
    // Sorted by left edge, the shapes sit at 0, 130 and 300. A span of 400 less 240 of widths
    // leaves gaps of 80, which puts the middle shape at 180. Results come back in input order.
    const auto out = distributeShapes(three, "horizontal");
    EXPECT_EQ(out[0].x, 300);
    EXPECT_EQ(out[1].x, 0);
    EXPECT_EQ(out[2].x, 180);

    const std::vector<Shape> vertical = {box(0, 0, 10, 10), box(0, 15, 10, 10), box(0, 100, 10, 10)};
    // A span of 110 less 30 of widths leaves two gaps of 40, so the middle top is at 10 + 40.
    EXPECT_EQ(distributeShapes(vertical, "vertical")[1].y, 50);
    // Two shapes change nothing; wider than the span gives a negative gap.
    EXPECT_EQ(distributeShapes({box(0, 0), box(50, 0)}, "horizontal")[1].x, 50);
    const auto crowded = distributeShapes({box(0, 0, 100), box(50, 0, 100), box(60, 0, 10)}, "horizontal");
    EXPECT_EQ(crowded[1].x, 30);  // gap (60 + 10 - 0 - 210) / 2 = -70
    EXPECT_EQ(crowded[2].x, 60);
}

TEST(SelectionHelpers, RectsAndToggling) {
    EXPECT_EQ(rectFromPoints({10, 50}, {4, 20}), (Rect{4, 20, 6, 30}));
    // The two squares share the unit square from (9, 9) to (10, 10).
    EXPECT_TRUE(rectsOverlap({0, 0, 10, 10}, {9, 9, 10, 10}));
    EXPECT_FALSE(rectsOverlap({0, 0, 10, 10}, {10, 0, 10, 10}));  // touching only
    using Ids = std::vector<std::string>;
    EXPECT_EQ(toggleIds({"a", "b", "c"}, {"b", "d", "e"}), (Ids{"a", "c", "d", "e"}));
    EXPECT_EQ(toggleIds({}, {"x"}), (Ids{"x"}));
    EXPECT_EQ(toggleIds({"x"}, {"x"}), Ids{});
    // Ids repeated (a file may hold two shapes with one id) keep their places and their count.
    EXPECT_EQ(toggleIds({"a", "b", "a", "c"}, {"d", "c", "d", "e"}), (Ids{"a", "b", "a", "d", "d", "e"}));
}

}  // namespace
}  // namespace tavrin
