#include "layout/rank.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "layout/network_simplex.hpp"

namespace tavrin::layout {
namespace {

using Size = std::size_t;

// Connected parts, ignoring direction, numbered by their first node.
std::vector<int> components(int n, const std::vector<LayoutEdge>& edges, int& count) {
    std::vector<std::vector<int>> near(static_cast<Size>(n));
    for (const LayoutEdge& e : edges) {
        near[static_cast<Size>(e.from)].push_back(e.to);
        near[static_cast<Size>(e.to)].push_back(e.from);
    }
    std::vector<int> part(static_cast<Size>(n), -1);
    count = 0;
    std::vector<int> stack;
    for (int root = 0; root < n; ++root) {
        if (part[static_cast<Size>(root)] >= 0) continue;
        part[static_cast<Size>(root)] = count;
        stack.push_back(root);
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            for (const int w : near[static_cast<Size>(v)])
                if (part[static_cast<Size>(w)] < 0) part[static_cast<Size>(w)] = count, stack.push_back(w);
        }
        ++count;
    }
    return part;
}

// Nodes with as much weight coming in as going out may sit on any rank between their
// neighbours without lengthening an edge; each goes to the least crowded such rank, which keeps
// ranks narrow (a node without edges may sit on any rank).
void balance(std::vector<int>& rank, const std::vector<LayoutEdge>& edges) {
    const Size n = rank.size();
    if (n == 0) return;
    const int maxRank = *std::max_element(rank.begin(), rank.end());
    std::vector<int> inWeight(n, 0), outWeight(n, 0), low(n, 0), high(n, maxRank);
    std::vector<int> crowd(static_cast<Size>(maxRank) + 1, 0);
    for (const int r : rank) ++crowd[static_cast<Size>(r)];
    std::vector<std::vector<int>> near(n);
    for (const LayoutEdge& e : edges) {
        ++outWeight[static_cast<Size>(e.from)];
        ++inWeight[static_cast<Size>(e.to)];
        near[static_cast<Size>(e.from)].push_back(e.to);
        near[static_cast<Size>(e.to)].push_back(e.from);
    }
    for (Size v = 0; v < n; ++v) {
        if (inWeight[v] != outWeight[v]) continue;
        int lo = 0, hi = maxRank;
        for (const int w : near[v]) {
            // A neighbour below bounds v from below; one above bounds it from above.
            const int r = rank[static_cast<Size>(w)];
            if (r < rank[v]) lo = std::max(lo, r + 1);
            else hi = std::min(hi, r - 1);
        }
        int choice = lo;
        for (int r = lo + 1; r <= hi; ++r)
            if (crowd[static_cast<Size>(r)] < crowd[static_cast<Size>(choice)]) choice = r;
        if (crowd[static_cast<Size>(choice)] >= crowd[static_cast<Size>(rank[v])] - 1) continue;
        --crowd[static_cast<Size>(rank[v])];
        ++crowd[static_cast<Size>(choice)];
        rank[v] = choice;
    }
}

}  // namespace

Ranking rankNodes(int nodeCount, const std::vector<LayoutEdge>& edges) {
    Ranking out;
    out.component = components(nodeCount, edges, out.componentCount);
    out.rank.assign(static_cast<Size>(nodeCount), 0);

    // Each part's nodes get local numbers; two edges between the same pair (an edge and a
    // reversed one) become one of their summed weight, as network simplex wants.
    std::vector<int> local(static_cast<Size>(nodeCount));
    std::vector<std::vector<int>> members(static_cast<Size>(out.componentCount));
    for (int v = 0; v < nodeCount; ++v) {
        auto& m = members[static_cast<Size>(out.component[static_cast<Size>(v)])];
        local[static_cast<Size>(v)] = static_cast<int>(m.size());
        m.push_back(v);
    }
    std::vector<std::vector<SimplexEdge>> partEdges(static_cast<Size>(out.componentCount));
    for (const LayoutEdge& e : edges)
        partEdges[static_cast<Size>(out.component[static_cast<Size>(e.from)])].push_back(
            {local[static_cast<Size>(e.from)], local[static_cast<Size>(e.to)], 1, 1});

    for (Size c = 0; c < members.size(); ++c) {
        if (members[c].size() < 2) continue;
        std::vector<SimplexEdge>& pe = partEdges[c];
        std::stable_sort(pe.begin(), pe.end(), [](const SimplexEdge& a, const SimplexEdge& b) {
            return a.tail != b.tail ? a.tail < b.tail : a.head < b.head;
        });
        std::vector<SimplexEdge> merged;
        for (const SimplexEdge& e : pe) {
            if (!merged.empty() && merged.back().tail == e.tail && merged.back().head == e.head)
                merged.back().weight += e.weight;
            else merged.push_back(e);
        }
        const std::vector<std::int64_t> r = networkSimplex(static_cast<int>(members[c].size()), merged);
        for (Size i = 0; i < members[c].size(); ++i)
            out.rank[static_cast<Size>(members[c][i])] = static_cast<int>(r[i]);
    }
    balance(out.rank, edges);
    return out;
}

}  // namespace tavrin::layout
