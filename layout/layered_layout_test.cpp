// The layered layout, phase by phase, on seeded random graphs: each phase's post-condition
// checked on its real output, and the whole layout against the separations and directions the
// editor relies on.

#include "layout/layered_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <set>

#include "layout/acyclic.hpp"
#include "layout/crossings.hpp"
#include "layout/layout_test_graphs.hpp"
#include "layout/network_simplex.hpp"
#include "layout/order.hpp"
#include "layout/position.hpp"
#include "layout/proper_graph.hpp"
#include "layout/rank.hpp"

namespace tavrin::layout {
namespace {

using testing::flowchart;
using Size = std::size_t;
// The tolerance for coordinates built from sums of separations.
constexpr double kEps = 1e-6;

// Kahn's algorithm: nodes with no remaining in-edges are removed one at a time. Every node gets
// removed exactly when there is no directed cycle, so seen == n means the edges are acyclic.
bool acyclic(int n, const std::vector<LayoutEdge>& edges) {
    std::vector<int> indegree(static_cast<Size>(n), 0);
    std::vector<std::vector<int>> out(static_cast<Size>(n));
    for (const LayoutEdge& e : edges)
        ++indegree[static_cast<Size>(e.to)], out[static_cast<Size>(e.from)].push_back(e.to);
    std::vector<int> ready;
    for (int v = 0; v < n; ++v)
        if (indegree[static_cast<Size>(v)] == 0) ready.push_back(v);
    int seen = 0;
    while (!ready.empty()) {
        const int v = ready.back();
        ready.pop_back();
        ++seen;
        for (const int w : out[static_cast<Size>(v)])
            if (--indegree[static_cast<Size>(w)] == 0) ready.push_back(w);
    }
    return seen == n;
}

// Crossings by their definition, every pair of edges between the same two ranks.
std::int64_t crossingsByPairs(const ProperGraph& g, const Layers& layers) {
    // Each node's position within its own rank.
    std::vector<int> pos(static_cast<Size>(g.size()));
    for (const auto& layer : layers)
        for (Size i = 0; i < layer.size(); ++i) pos[static_cast<Size>(layer[i])] = static_cast<int>(i);
    std::vector<std::pair<int, int>> edges;
    for (int v = 0; v < g.size(); ++v)
        for (const int w : g.down[static_cast<Size>(v)]) edges.emplace_back(v, w);
    std::int64_t c = 0;
    for (Size i = 0; i < edges.size(); ++i)
        for (Size j = i + 1; j < edges.size(); ++j) {
            const auto [a, b] = edges[i];
            const auto [x, y] = edges[j];
            // Only edges leaving the same rank can cross; in a proper graph, both also end on the
            // next rank.
            if (g.rank[static_cast<Size>(a)] != g.rank[static_cast<Size>(x)]) continue;
            const int top = pos[static_cast<Size>(a)] - pos[static_cast<Size>(x)];
            const int bottom = pos[static_cast<Size>(b)] - pos[static_cast<Size>(y)];
            // Opposite signs mean the two edges swap order. A shared end gives 0 and does not
            // count. Edges 0→2 and 1→1 give top -1 and bottom 1, which is one crossing.
            c += (top < 0 && bottom > 0) || (top > 0 && bottom < 0);
        }
    return c;
}

TEST(LayeredPhases, EachPhaseKeepsItsPostConditionOnRandomGraphs) {
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        // Node counts are 5 + (seed % 7) * 9, which runs from 5 to 59; seed 3 gives 32.
        const testing::TestGraph t = flowchart(seed, 5 + static_cast<int>(seed % 7) * 9);
        SCOPED_TRACE("seed " + std::to_string(seed));
        const LayoutGraph g = simpleGraph(t.nodes, t.edges);
        const int n = static_cast<int>(g.nodes.size());

        const AcyclicGraph a = breakCycles(g);
        // ASSERT stops this seed here, because ranking needs an acyclic graph.
        ASSERT_TRUE(acyclic(n, a.edges));
        for (Size i = 0; i < g.edges.size(); ++i) {
            // Each output edge is the input edge, turned around exactly where reversed is set.
            const LayoutEdge want = a.reversed[i] ? LayoutEdge{g.edges[i].to, g.edges[i].from} : g.edges[i];
            EXPECT_EQ(a.edges[i].from, want.from);
            EXPECT_EQ(a.edges[i].to, want.to);
        }

        const Ranking r = rankNodes(n, a.edges);
        for (const LayoutEdge& e : a.edges)
            EXPECT_GE(r.rank[static_cast<Size>(e.to)] - r.rank[static_cast<Size>(e.from)], 1);
        // Every part with an edge starts at rank 0 (a node without edges may go to any rank).
        std::map<int, int> lowest;
        for (const LayoutEdge& e : a.edges)
            for (const int v : {e.from, e.to}) {
                // Records the lowest rank per component, over the nodes that touch an edge.
                auto [it, fresh] = lowest.emplace(r.component[static_cast<Size>(v)], r.rank[static_cast<Size>(v)]);
                if (!fresh) it->second = std::min(it->second, r.rank[static_cast<Size>(v)]);
            }
        for (const auto& [part, least] : lowest) EXPECT_EQ(least, 0) << "part " << part;

        const ProperGraph p = splitLongEdges(g.nodes, a.edges, r);
        // After splitting, every edge spans exactly one rank.
        for (int v = 0; v < p.size(); ++v)
            for (const int w : p.down[static_cast<Size>(v)])
                EXPECT_EQ(p.rank[static_cast<Size>(w)], p.rank[static_cast<Size>(v)] + 1);

        const Layers layers = orderNodes(p);
        // Counts the appearances of each node across all layers; each node must appear exactly
        // once.
        std::vector<int> seen(static_cast<Size>(p.size()), 0);
        for (Size rank = 0; rank < layers.size(); ++rank) {
            std::set<int> partsDone;
            for (Size i = 0; i < layers[rank].size(); ++i) {
                const int v = layers[rank][i];
                ++seen[static_cast<Size>(v)];
                EXPECT_EQ(p.rank[static_cast<Size>(v)], static_cast<int>(rank));
                const int part = p.component[static_cast<Size>(v)];
                // Where the component changes between neighbours, the left one must have the
                // smaller index and must not have appeared earlier in this rank. So each component
                // forms one run, and the runs go in index order.
                if (i > 0 && part != p.component[static_cast<Size>(layers[rank][i - 1])]) {
                    EXPECT_LT(p.component[static_cast<Size>(layers[rank][i - 1])], part) << "parts in order";
                    EXPECT_FALSE(partsDone.count(part)) << "a part split in two";
                    partsDone.insert(p.component[static_cast<Size>(layers[rank][i - 1])]);
                }
            }
        }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int k) { return k == 1; }));
        // The Fenwick-tree count must match the pair-by-pair definition.
        EXPECT_EQ(countCrossings(p, layers), crossingsByPairs(p, layers));

        const std::vector<Centre> c = positionNodes(p, layers, {});
        for (const auto& layer : layers)
            for (Size i = 1; i < layer.size(); ++i) {
                const int u = layer[i - 1], v = layer[i];
                const double gap = (c[static_cast<Size>(v)].x - p.width[static_cast<Size>(v)] / 2) -
                                   (c[static_cast<Size>(u)].x + p.width[static_cast<Size>(u)] / 2);
                // With the default edgeSeparation of 24, a real node needs 24 on its side and a
                // dummy 12. Two real neighbours therefore need 48, a real node beside a dummy 36,
                // and two dummies 24.
                const double need = (p.dummy(u) ? 12 : 24) + (p.dummy(v) ? 12 : 24);
                EXPECT_GE(gap, need - kEps);
            }
        double left = 1e300;
        for (int v = 0; v < p.size(); ++v)
            left = std::min(left, c[static_cast<Size>(v)].x - p.width[static_cast<Size>(v)] / 2);
        // The leftmost box edge lands on the default margin of 48.
        EXPECT_NEAR(left, 48, kEps);
    }
}

// Network simplex finds the least total length: checked against every ranking of tiny graphs.
TEST(LayeredPhases, NetworkSimplexMatchesExhaustiveSearchOnTinyGraphs) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        testing::Lcg rng{seed * 7919};
        const int n = 3 + rng.below(3);
        std::vector<SimplexEdge> edges;
        std::set<std::pair<int, int>> pairs;
        for (int i = 0; i < n + 2; ++i) {
            int a = rng.below(n), b = rng.below(n);
            if (a == b) continue;
            // Every edge points from a lower to a higher index, so no cycle can form.
            if (a > b) std::swap(a, b);  // acyclic: low to high index
            if (pairs.insert({a, b}).second) edges.push_back({a, b, 1 + rng.below(2), 1 + rng.below(3)});
        }
        // Any node left without an edge gets one from node 0, so the graph is connected.
        for (int v = 1; v < n; ++v)  // connected
            if (std::none_of(edges.begin(), edges.end(),
                             [&](const SimplexEdge& e) { return e.tail == v || e.head == v; }))
                edges.push_back({0, v, 1, 1});
        const auto cost = [&](const std::vector<std::int64_t>& r) {
            std::int64_t total = 0;
            for (const SimplexEdge& e : edges) {
                const std::int64_t len = r[static_cast<Size>(e.head)] - r[static_cast<Size>(e.tail)];
                // A ranking that breaks a minimum length scores 2^40, which is above every
                // feasible cost here, so it never becomes best.
                if (len < e.minlen) return std::int64_t{1} << 40;
                total += e.weight * len;
            }
            return total;
        };
        std::int64_t best = std::int64_t{1} << 40;
        std::vector<std::int64_t> r(static_cast<Size>(n), 0);
        const int span = 2 * n + 1;
        // The base-span digits of code give one ranking, with node 0 on the lowest digit. n = 3
        // gives span 7 and 343 rankings, and code 10 gives ranks 3, 1, 0.
        for (int code = 0, all = static_cast<int>(std::pow(span, n)); code < all; ++code) {
            for (int v = 0, k = code; v < n; ++v, k /= span) r[static_cast<Size>(v)] = k % span;
            best = std::min(best, cost(r));
        }
        const std::vector<std::int64_t> ns = networkSimplex(n, edges);
        EXPECT_EQ(cost(ns), best) << "seed " << seed;
        // The result is normalised so that its least rank is 0.
        EXPECT_EQ(*std::min_element(ns.begin(), ns.end()), 0);
    }
}

struct Box {
    double x0, y0, x1, y1;
};

Box boxOf(const Centre& c, const LayoutNode& n) { return {c.x - n.w / 2, c.y - n.h / 2, c.x + n.w / 2, c.y + n.h / 2}; }

// The whole layout in both directions: ranks 72 apart, neighbours of a rank 48 apart, edges that
// were not turned point down (or right), and the same result on a second run.
TEST(LayeredLayout, SeparationsDirectionsAndRepeatabilityOnRandomGraphs) {
    for (const RankDirection dir : {RankDirection::TopToBottom, RankDirection::LeftToRight}) {
        const bool tb = dir == RankDirection::TopToBottom;
        for (std::uint64_t seed = 100; seed < 130; ++seed) {
            const testing::TestGraph t = flowchart(seed, 40);
            SCOPED_TRACE("seed " + std::to_string(seed) + (tb ? " TB" : " LR"));
            const std::vector<Centre> c = layeredLayout(t.nodes, t.edges, dir);
            // A second run must match the first bit for bit, since grouping below uses exact keys.
            const std::vector<Centre> again = layeredLayout(t.nodes, t.edges, dir);
            ASSERT_EQ(c.size(), t.nodes.size());
            for (Size i = 0; i < c.size(); ++i) {
                EXPECT_EQ(c[i].x, again[i].x);
                EXPECT_EQ(c[i].y, again[i].y);
            }
            // Nodes of one rank share the centre line along the rank direction.
            const auto along = [&](Size i) { return tb ? c[i].y : c[i].x; };
            const auto across = [&](Size i) { return tb ? c[i].x : c[i].y; };
            const auto size = [&](Size i, bool alongRanks) { return (tb == alongRanks) ? t.nodes[i].h : t.nodes[i].w; };
            std::map<double, std::vector<Size>> ranks;
            // Grouping by the exact coordinate along the ranks relies on the nodes of one rank
            // sharing that coordinate exactly.
            for (Size i = 0; i < c.size(); ++i) ranks[along(i)].push_back(i);
            double prevEnd = -1e300;
            for (auto& [line, members] : ranks) {
                double half = 0;
                for (const Size i : members) half = std::max(half, size(i, true) / 2);
                // The gap between neighbouring ranks runs from the previous rank's largest half to
                // this rank's largest half, and must equal the default rankSeparation of 72.
                if (prevEnd > -1e300) EXPECT_NEAR(line - half - prevEnd, 72, kEps);
                prevEnd = line + half;
                std::sort(members.begin(), members.end(), [&](Size a, Size b) { return across(a) < across(b); });
                for (Size k = 1; k < members.size(); ++k) {
                    const Size a = members[k - 1], b = members[k];
                    // Neighbours within a rank keep at least the default nodeSeparation of 48
                    // between their boxes.
                    EXPECT_GE((across(b) - size(b, false) / 2) - (across(a) + size(a, false) / 2), 48 - kEps);
                }
            }
            // Cycle breaking depends only on the node count and the edges, so running it on the
            // unturned nodes finds the same reversals that the layout used.
            const LayoutGraph g = simpleGraph(t.nodes, t.edges);
            const AcyclicGraph a = breakCycles(g);
            for (Size i = 0; i < g.edges.size(); ++i) {
                const double from = along(static_cast<Size>(g.edges[i].from)),
                             to = along(static_cast<Size>(g.edges[i].to));
                // Turned edges point back against the rank direction; all others point along it.
                if (a.reversed[i]) EXPECT_LT(to, from);
                else EXPECT_GT(to, from);
            }
        }
    }
}

TEST(LayeredLayout, WithoutEdgesEveryNodeIsInOneRowOrColumn48Apart) {
    // Three different shapes with no edges all share rank 0.
    const std::vector<LayoutNode> nodes = {{100, 50}, {60, 80}, {140, 64}};
    for (const RankDirection dir : {RankDirection::TopToBottom, RankDirection::LeftToRight}) {
        const std::vector<Centre> c = layeredLayout(nodes, {}, dir);
        for (Size i = 1; i < nodes.size(); ++i) {
            const Box a = boxOf(c[i - 1], nodes[i - 1]), b = boxOf(c[i], nodes[i]);
            if (dir == RankDirection::TopToBottom) {
                EXPECT_DOUBLE_EQ(c[i].y, c[0].y);
                // Neighbours sit in input order with exactly 48 between their boxes, measured
                // across the ranks.
                EXPECT_DOUBLE_EQ(b.x0 - a.x1, 48);
            } else {
                EXPECT_DOUBLE_EQ(c[i].x, c[0].x);
                // Left to right, the gap is measured along y, because the ranks are columns.
                EXPECT_DOUBLE_EQ(b.y0 - a.y1, 48);
            }
        }
    }
}

TEST(LayeredLayout, RepeatedEdgesAndSelfLoopsCountOnce) {
    const std::vector<LayoutNode> nodes = {{100, 50}, {100, 50}, {100, 50}};
    const std::vector<LayoutEdge> once = {{0, 1}, {0, 2}};
    // The repeated {0, 1} edges and the self loop {1, 1} must not change the result.
    const std::vector<LayoutEdge> repeated = {{0, 1}, {0, 1}, {1, 1}, {0, 2}, {0, 1}};
    const std::vector<Centre> a = layeredLayout(nodes, once, RankDirection::TopToBottom);
    const std::vector<Centre> b = layeredLayout(nodes, repeated, RankDirection::TopToBottom);
    for (Size i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
    // The parent is centred over its two children, one rank above them.
    EXPECT_DOUBLE_EQ(a[0].x, (a[1].x + a[2].x) / 2);
    // Every node is 50 high, so the centres are 25 + 72 + 25 = 122 apart.
    EXPECT_DOUBLE_EQ(a[1].y - a[0].y, 50 + 72);
}

TEST(LayeredLayout, HugeShapesStillKeepTheirSeparation) {
    const std::vector<LayoutNode> nodes = {{1e20, 50}, {100, 1e18}, {3e19, 70}, {80, 40}};
    // Nodes 1 and 2 are both children of node 0, so they share a rank and must sit side by side.
    const std::vector<Centre> c = layeredLayout(nodes, {{0, 1}, {0, 2}, {2, 3}}, RankDirection::TopToBottom);
    for (const Centre& p : c) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // At this size 48 units are below a double's resolution: the boxes must not overlap beyond it.
    const Box b1 = boxOf(c[1], nodes[1]), b2 = boxOf(c[2], nodes[2]);
    // The allowed overlap scales with the wider box: 1e-15 of 3e19 is 3e4 units, whichever box
    // lies on the left.
    EXPECT_GE(std::max(b2.x0 - b1.x1, b1.x0 - b2.x1), -1e-15 * 3e19);
    // Children still sit below their parents at these sizes.
    EXPECT_GT(c[1].y, c[0].y);
    EXPECT_GT(c[3].y, c[2].y);
}

}  // namespace
}  // namespace tavrin::layout
