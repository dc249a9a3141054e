#pragma once
// The mind-map layout: one tree grown to the right from a root.
//
// The root is the first node without an incoming edge (the first node when every node has one).
// A depth-first walk from it, successors in edge order, makes the tree: a node hangs under the
// first node from which the walk reaches it, so a node has one parent however many edges lead
// to it. The tidy tree is turned sideways: depth to the right, breadth downwards.

#include <optional>
#include <vector>

#include "layout/layered_graph.hpp"
#include "layout/tidy_tree.hpp"

namespace tavrin::layout {

struct MindTree {
    int root = -1;
    std::vector<std::vector<int>> children;  // per node, in the order the walk took them
    std::vector<bool> inTree;
};

// Edges whose ends are out of range are ignored; a self loop counts as an incoming edge.
MindTree mindTree(int nodeCount, const std::vector<LayoutEdge>& edges);

// The centre of each node in the tree; nothing for nodes outside it.
std::vector<std::optional<Centre>> mindMapLayout(int nodeCount, const std::vector<LayoutEdge>& edges,
                                                 const TreeSpacing& spacing = {});

}  // namespace tavrin::layout
