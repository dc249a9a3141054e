/*
 * Builds a simple graph from raw edges. Each valid edge is keyed by its ordered pair, repeated
 * pairs collapse to their earliest occurrence, and the edges that remain keep their input order.
 */
#include "layout/layered_graph.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tavrin::layout {

LayoutGraph simpleGraph(std::vector<LayoutNode> nodes, const std::vector<LayoutEdge>& edges) {
    LayoutGraph g;
    g.nodes = std::move(nodes);
    const auto n = static_cast<int>(g.nodes.size());
    // Sorting keys rather than hashing them keeps the first of each pair without any
    // dependence on a hash table's iteration order.
    std::vector<std::pair<std::uint64_t, std::size_t>> keys;
    keys.reserve(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const LayoutEdge& e = edges[i];
        if (e.from < 0 || e.to < 0 || e.from >= n || e.to >= n || e.from == e.to) continue;
        // With `from` in the high 32 bits and `to` in the low, each ordered pair gets one key, so
        // (1,2) and (2,1) stay distinct.
        keys.emplace_back((static_cast<std::uint64_t>(e.from) << 32) | static_cast<std::uint32_t>(e.to), i);
    }
    // The stable sort keeps equal keys in input order, so the first of each run is the earliest
    // copy of that pair.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (i == 0 || keys[i].first != keys[i - 1].first) kept.push_back(keys[i].second);
    // Sorting the kept indices puts the edges back in input order.
    std::sort(kept.begin(), kept.end());
    g.edges.reserve(kept.size());
    for (const std::size_t i : kept) g.edges.push_back(edges[i]);
    return g;
}

}  // namespace tavrin::layout
