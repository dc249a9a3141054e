/*
 * Both functions copy the input and change only positions, never sizes or order. Alignment
 * measures the bounding box of the whole set and moves each shape's edge or centre onto that box.
 * Distribution sorts by leading edge, keeps the outer extent of the set, and shares the leftover
 * space as equal gaps.
 */
#include "geometry/arrange.hpp"

#include <algorithm>
#include <numeric>

namespace tavrin {

std::vector<Shape> alignShapes(const std::vector<Shape>& shapes, std::string_view mode) {
    // A single shape has nothing to align against; an unknown mode returns the copy unchanged.
    if (shapes.size() < 2) return shapes;
    double minX = shapes[0].x, minY = shapes[0].y, maxX = shapes[0].x + shapes[0].w, maxY = shapes[0].y + shapes[0].h;
    for (const Shape& s : shapes) {
        minX = std::min(minX, s.x);
        minY = std::min(minY, s.y);
        maxX = std::max(maxX, s.x + s.w);
        maxY = std::max(maxY, s.y + s.h);
    }
    // Shapes spanning x 0–100 and 40–200 give cx 100, so a shape 60 wide is centred at x 70.
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    std::vector<Shape> out = shapes;
    for (Shape& s : out) {
        if (mode == "left") s.x = minX;
        else if (mode == "right") s.x = maxX - s.w;
        else if (mode == "center") s.x = cx - s.w / 2;
        else if (mode == "top") s.y = minY;
        else if (mode == "bottom") s.y = maxY - s.h;
        else if (mode == "middle") s.y = cy - s.h / 2;
    }
    return out;
}

std::vector<Shape> distributeShapes(const std::vector<Shape>& shapes, std::string_view mode) {
    // With two shapes there is no inner shape to move.
    if (shapes.size() < 3) return shapes;
    const bool horizontal = mode == "horizontal";
    if (!horizontal && mode != "vertical") return shapes;
    const auto pos = [&](const Shape& s) { return horizontal ? s.x : s.y; };
    const auto size = [&](const Shape& s) { return horizontal ? s.w : s.h; };

    std::vector<std::size_t> order(shapes.size());
    std::iota(order.begin(), order.end(), 0);
    // Shapes at equal positions keep their input order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pos(shapes[a]) < pos(shapes[b]); });
    const Shape& first = shapes[order.front()];
    const Shape& last = shapes[order.back()];
    double total = 0;
    for (std::size_t i : order) total += size(shapes[i]);
    // Shapes 10 wide at x 0, 5 and 90 span 0–100 with a total width of 30, so the gap is 70/2 = 35
    // and they land at 0, 45 and 90. The gap goes negative when the sizes exceed the span.
    const double gap = (pos(last) + size(last) - pos(first) - total) / static_cast<double>(shapes.size() - 1);

    std::vector<Shape> out = shapes;
    double cursor = pos(first);
    for (std::size_t i : order) {
        (horizontal ? out[i].x : out[i].y) = cursor;
        cursor += size(shapes[i]) + gap;
    }
    return out;
}

}  // namespace tavrin
