/*
 * Rearranges shapes by their connectors, either as a mind map or as a layered layout running top
 * to bottom or left to right. Connectors become index edges, and the layout's centres become
 * top-left positions. Finally the whole result slides so that its least x and least y equal those
 * of the shapes before the layout. Shapes and connectors are taken by value or reference and never
 * changed; a moved copy is returned.
 */
#include "layout/layout_shapes.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

#include "layout/layered_layout.hpp"
#include "layout/mind_map.hpp"

namespace tavrin {
namespace {

using layout::Centre;
using layout::LayoutEdge;
using Size = std::size_t;

// The connectors as edges between shape indices; the map is only looked up, never iterated.
std::vector<LayoutEdge> edgesOf(const std::vector<Shape>& shapes, const std::vector<Connector>& connectors) {
    std::unordered_map<std::string_view, int> index;
    index.reserve(shapes.size());
    // emplace keeps the first index for a repeated id, so connectors naming that id attach to the
    // earliest shape.
    for (Size i = 0; i < shapes.size(); ++i) index.emplace(shapes[i].id, static_cast<int>(i));
    std::vector<LayoutEdge> edges;
    for (const Connector& c : connectors) {
        const auto from = index.find(c.from.shapeId), to = index.find(c.to.shapeId);
        // A connector whose end names no shape is skipped.
        if (from != index.end() && to != index.end()) edges.push_back({from->second, to->second});
    }
    return edges;
}

// Moves every shape by one amount so that the least x and y are those of `anchor`.
std::vector<Shape> shiftedTo(std::vector<Shape> shapes, double anchorX, double anchorY) {
    // front() needs at least one shape; layoutShapes returns before calling this on an empty list.
    double x = shapes.front().x, y = shapes.front().y;
    for (const Shape& s : shapes) x = std::min(x, s.x), y = std::min(y, s.y);
    for (Shape& s : shapes) {
        // If the laid-out shapes start at x 48 and the anchor is 200, every x gains 152.
        s.x += anchorX - x;
        s.y += anchorY - y;
    }
    return shapes;
}

}  // namespace

std::vector<Shape> layoutShapes(const std::vector<Shape>& shapes, const std::vector<Connector>& connectors,
                                std::string_view mode) {
    if (shapes.empty()) return shapes;
    // The anchor is read before anything moves. Its x and y are the least of each, and they may
    // come from different shapes.
    double anchorX = shapes.front().x, anchorY = shapes.front().y;
    for (const Shape& s : shapes) anchorX = std::min(anchorX, s.x), anchorY = std::min(anchorY, s.y);
    const std::vector<LayoutEdge> edges = edgesOf(shapes, connectors);
    std::vector<Shape> moved = shapes;

    if (mode == "mind") {
        const std::vector<std::optional<Centre>> centres =
            layout::mindMapLayout(static_cast<int>(shapes.size()), edges);
        for (Size i = 0; i < moved.size(); ++i) {
            // A shape that the mind map gives no centre keeps its old place. It is still shifted
            // along with the others and counts toward their least x and y.
            if (!centres[i]) continue;
            moved[i].x = centres[i]->x - moved[i].w / 2;
            moved[i].y = centres[i]->y - moved[i].h / 2;
        }
        return shiftedTo(std::move(moved), anchorX, anchorY);
    }

    std::vector<layout::LayoutNode> nodes;
    nodes.reserve(shapes.size());
    for (const Shape& s : shapes) nodes.push_back({s.w, s.h});
    // Any mode other than "mind" and "lr" falls to top to bottom.
    const auto direction = mode == "lr" ? layout::RankDirection::LeftToRight : layout::RankDirection::TopToBottom;
    const std::vector<Centre> centres = layout::layeredLayout(nodes, edges, direction);
    for (Size i = 0; i < moved.size(); ++i) {
        moved[i].x = centres[i].x - moved[i].w / 2;
        moved[i].y = centres[i].y - moved[i].h / 2;
    }
    return shiftedTo(std::move(moved), anchorX, anchorY);
}

}  // namespace tavrin
