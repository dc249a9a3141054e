/*
 * Finds the eight handle positions on a shape's rectangle and works out the rectangle a handle
 * drag produces. resizeByHandle changes only the edges whose letters appear in the handle name and
 * keeps every other field of its copy.
 */
#include "geometry/resizing.hpp"

#include <algorithm>

#include "geometry/snapping.hpp"

namespace tavrin {

Point handlePoint(const Shape& s, std::string_view handle) {
    const double cx = s.x + s.w / 2, cy = s.y + s.h / 2, right = s.x + s.w, bottom = s.y + s.h;
    if (handle == "nw") return {s.x, s.y};
    if (handle == "n") return {cx, s.y};
    if (handle == "ne") return {right, s.y};
    if (handle == "e") return {right, cy};
    if (handle == "se") return {right, bottom};
    if (handle == "s") return {cx, bottom};
    if (handle == "sw") return {s.x, bottom};
    // Any name not matched above, "w" included, gets the left middle.
    return {s.x, cy};
}

Shape resizeByHandle(const Shape& shape, std::string_view handle, Point p, double g, bool snap) {
    if (snap) p = snapPoint(p, g, true);
    Shape s = shape;
    const double right = shape.x + shape.w;
    const double bottom = shape.y + shape.h;
    // Letters are looked for anywhere in the name, so "se" applies both the east rule and the
    // south rule.
    const auto has = [&](char c) { return handle.find(c) != std::string_view::npos; };
    if (has('e')) s.w = std::max(kMinResizeSize, p.x - s.x);
    if (has('s')) s.h = std::max(kMinResizeSize, p.y - s.y);
    if (has('w')) {
        // Capping the new left edge keeps the width at least 24: with the right edge at 200 and
        // the pointer at x 500, x becomes 176 and the width 24.
        const double nx = std::min(p.x, right - kMinResizeSize);
        s.w = right - nx;
        s.x = nx;
    }
    if (has('n')) {
        const double ny = std::min(p.y, bottom - kMinResizeSize);
        s.h = bottom - ny;
        s.y = ny;
    }
    return s;
}

}  // namespace tavrin
