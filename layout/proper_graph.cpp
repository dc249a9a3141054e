/*
 * splitLongEdges copies each real node's rank, part number, width and height into parallel
 * vectors. It then turns every edge into a chain through one zero-size dummy per rank the edge
 * passes, with each dummy in the tail's part. The link helper records each step in both down and
 * up lists, so the two lists always describe the same edges.
 */
#include "layout/proper_graph.hpp"

#include <algorithm>
#include <cstddef>

namespace tavrin::layout {

ProperGraph splitLongEdges(const std::vector<LayoutNode>& nodes, const std::vector<LayoutEdge>& edges,
                           const Ranking& ranking) {
    using Size = std::size_t;
    ProperGraph g;
    g.realCount = static_cast<int>(nodes.size());
    g.rank = ranking.rank;
    g.component = ranking.component;
    for (const LayoutNode& n : nodes) {
        g.width.push_back(n.w);
        g.height.push_back(n.h);
    }
    g.up.resize(nodes.size());
    g.down.resize(nodes.size());
    // Every parallel vector grows together, so size(), which counts rank, stays equal to each
    // vector's length, and the returned index is valid in all of them.
    const auto addNode = [&](int rank, int component) {
        g.rank.push_back(rank);
        g.component.push_back(component);
        g.width.push_back(0);
        g.height.push_back(0);
        g.up.emplace_back();
        g.down.emplace_back();
        return g.size() - 1;
    };
    const auto link = [&](int a, int b) {
        g.down[static_cast<Size>(a)].push_back(b);
        g.up[static_cast<Size>(b)].push_back(a);
    };
    for (const LayoutEdge& e : edges) {
        int from = e.from;
        const int last = g.rank[static_cast<Size>(e.to)];
        const int component = g.component[static_cast<Size>(e.from)];
        // An edge from rank 1 to rank 4 gets dummies at ranks 2 and 3, giving tail -> d2 -> d3 ->
        // head; if the ranks are adjacent the loop runs zero times and the edge is linked
        // directly.
        for (int r = g.rank[static_cast<Size>(e.from)] + 1; r < last; ++r) {
            const int d = addNode(r, component);
            link(from, d);
            from = d;
        }
        link(from, e.to);
    }
    // An empty graph gets 0 ranks rather than reading a maximum of nothing.
    g.rankCount = g.rank.empty() ? 0 : *std::max_element(g.rank.begin(), g.rank.end()) + 1;
    return g;
}

}  // namespace tavrin::layout
