#pragma once
// The graph the layered layout works on: nodes by index (the shapes' order), each with its size
// across and along the rank direction, and directed edges between them. Index-based so every
// phase iterates in one fixed order: the same input gives the same coordinates on every build.

#include <cstddef>
#include <vector>

namespace tavrin::layout {

struct LayoutNode {
    double w = 0;  // across the ranks (the width for top-to-bottom)
    double h = 0;  // along the ranks
};

struct LayoutEdge {
    int from = 0;
    int to = 0;
};

struct LayoutGraph {
    std::vector<LayoutNode> nodes;
    std::vector<LayoutEdge> edges;  // no self loops, at most one per ordered pair
};

struct LayeredOptions {
    double nodeSeparation = 48;  // between neighbouring nodes of one rank
    double rankSeparation = 72;
    double edgeSeparation = 24;  // between the bends of long edges, and half of it beside a node
    double margin = 48;
};

struct Centre {
    double x = 0, y = 0;
};

// Drops self loops and repeated edges, keeping the first of each ordered pair in order. Edges
// whose ends are out of range are dropped too.
LayoutGraph simpleGraph(std::vector<LayoutNode> nodes, const std::vector<LayoutEdge>& edges);

}  // namespace tavrin::layout
