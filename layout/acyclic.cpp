/*
 * Makes a simple graph acyclic with one iterative depth-first search. Roots are taken in node
 * index order and each node's out-edges in edge order. Every edge that reaches a node still on the
 * current path is turned around. All edges are copied in their original order, and the turned ones
 * are marked, so later phases can still match an edge to its input index.
 */
#include "layout/acyclic.hpp"

#include <cstddef>
#include <utility>

namespace tavrin::layout {

AcyclicGraph breakCycles(const LayoutGraph& g) {
    const std::size_t n = g.nodes.size();
    std::vector<std::vector<int>> out(n);  // edge indices by tail, in edge order
    for (std::size_t i = 0; i < g.edges.size(); ++i)
        out[static_cast<std::size_t>(g.edges[i].from)].push_back(static_cast<int>(i));

    AcyclicGraph result{g.edges, std::vector<bool>(g.edges.size(), false)};
    // OnPath marks nodes on the current search path; Done marks nodes whose out-edges have all
    // been looked at.
    enum : char { Unseen, OnPath, Done };
    std::vector<char> state(n, Unseen);
    // An explicit stack: a chain of thousands of shapes must not exhaust the call stack.
    std::vector<std::pair<int, std::size_t>> stack;  // node, next out-edge to look at
    for (std::size_t root = 0; root < n; ++root) {
        if (state[root] != Unseen) continue;
        state[root] = OnPath;
        stack.emplace_back(static_cast<int>(root), 0);
        while (!stack.empty()) {
            auto& [v, next] = stack.back();
            const auto& edges = out[static_cast<std::size_t>(v)];
            // All out-edges have been seen, so the node leaves the path; later edges into it are
            // forward or cross edges, which close no cycle and stay as they are.
            if (next == edges.size()) {
                state[static_cast<std::size_t>(v)] = Done;
                stack.pop_back();
                continue;
            }
            const auto e = static_cast<std::size_t>(edges[next++]);
            const int w = g.edges[e].to;
            // An edge to a node on the path closes a cycle. For 0→1→2→0, the edge 2→0 is stored as
            // {0, 2}.
            if (state[static_cast<std::size_t>(w)] == OnPath) {
                result.reversed[e] = true;
                result.edges[e] = {w, v};
            } else if (state[static_cast<std::size_t>(w)] == Unseen) {
                state[static_cast<std::size_t>(w)] = OnPath;
                stack.emplace_back(w, 0);
            }
        }
    }
    return result;
}

}  // namespace tavrin::layout
