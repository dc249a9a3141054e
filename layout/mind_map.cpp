/*
 * Builds a mind map: mindTree picks a root and grows a spanning tree from it by a depth-first walk
 * over the valid edges, and mindMapLayout passes that tree to tidyTree, keeping a centre only for
 * the nodes the walk reached.
 */
#include "layout/mind_map.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace tavrin::layout {

MindTree mindTree(int nodeCount, const std::vector<LayoutEdge>& edges) {
    using Size = std::size_t;
    // A negative count is treated as zero.
    const Size n = static_cast<Size>(std::max(nodeCount, 0));
    MindTree t;
    t.children.resize(n);
    t.inTree.assign(n, false);
    if (n == 0) return t;
    std::vector<std::vector<int>> successors(n);
    std::vector<int> incoming(n, 0);
    for (const LayoutEdge& e : edges) {
        if (e.from < 0 || e.to < 0 || static_cast<Size>(e.from) >= n || static_cast<Size>(e.to) >= n) continue;
        successors[static_cast<Size>(e.from)].push_back(e.to);
        ++incoming[static_cast<Size>(e.to)];
    }
    t.root = 0;
    // When no node is free of incoming edges, the root stays 0, so the ring 0->1->2->0 is rooted
    // at 0.
    for (Size v = 0; v < n; ++v)
        if (incoming[v] == 0) {
            t.root = static_cast<int>(v);
            break;
        }
    // Each child is walked in full before its parent's next successor is looked at, so a
    // successor already reached through an earlier child is not taken again.
    t.inTree[static_cast<Size>(t.root)] = true;
    // Each entry holds a node and the index of its next successor to try, so deep chains need no
    // recursion.
    std::vector<std::pair<int, Size>> stack{{t.root, 0}};
    while (!stack.empty()) {
        auto& [v, next] = stack.back();
        const auto& succ = successors[static_cast<Size>(v)];
        if (next == succ.size()) {
            stack.pop_back();
            continue;
        }
        const int w = succ[next++];
        if (t.inTree[static_cast<Size>(w)]) continue;
        t.inTree[static_cast<Size>(w)] = true;
        t.children[static_cast<Size>(v)].push_back(w);
        stack.emplace_back(w, 0);
    }
    return t;
}

std::vector<std::optional<Centre>> mindMapLayout(int nodeCount, const std::vector<LayoutEdge>& edges,
                                                 const TreeSpacing& spacing) {
    const MindTree t = mindTree(nodeCount, edges);
    std::vector<std::optional<Centre>> centres(t.children.size());
    // Only a zero node count leaves root at -1, which yields an empty result.
    if (t.root < 0) return centres;
    const std::vector<TreePoint> points = tidyTree(t.children, t.root, spacing);
    for (std::size_t v = 0; v < centres.size(); ++v)
        if (t.inTree[v]) centres[v] = Centre{points[v].depth, points[v].breadth};
    return centres;
}

}  // namespace tavrin::layout
