#pragma once
// Seeded random graphs for the layout's tests: "flowchart-like", most edges between nodes a few
// places apart in creation order and some pointing back, so cycles, long edges, several parts
// and nodes of different sizes all occur.

#include <cstdint>
#include <vector>

#include "layout/layered_graph.hpp"

namespace tavrin::layout::testing {

// A small linear congruential generator, the same on every platform (unlike std's distributions).
struct Lcg {
    std::uint64_t state;
    std::uint32_t next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 33);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

struct TestGraph {
    std::vector<LayoutNode> nodes;
    std::vector<LayoutEdge> edges;
};

inline TestGraph flowchart(std::uint64_t seed, int n) {
    Lcg rng{seed};
    TestGraph g;
    for (int i = 0; i < n; ++i) g.nodes.push_back({60.0 + rng.below(5) * 20, 30.0 + rng.below(4) * 10});
    const int edgeCount = n * 13 / 10;
    for (int i = 0; i < edgeCount && n > 1; ++i) {
        const int a = rng.below(n);
        int b = a + 1 + rng.below(4);
        if (rng.below(100) < 8) b = a - 1 - rng.below(6);  // backwards
        if (rng.below(100) < 5) b = rng.below(n);          // anywhere, a self loop now and then
        if (b < 0 || b >= n) continue;
        g.edges.push_back({a, b});
    }
    return g;
}

}  // namespace tavrin::layout::testing
