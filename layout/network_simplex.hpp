#pragma once
// Network simplex on a directed graph: integer ranks that keep every edge at least its minimum
// length and make the weighted sum of edge lengths as small as it can be.
//
// Pre: the graph is connected, acyclic, without self loops and without two edges between the
// same two nodes; weights are non-negative. Post: rank[head] - rank[tail] >= minlen for every
// edge, and the smallest rank is 0. Integer lengths keep "tight" exact: with doubles a slack of
// 1e-13 would pass for a loose edge and ties would fall by rounding.

#include <cstdint>
#include <vector>

namespace tavrin::layout {

struct SimplexEdge {
    int tail = 0;
    int head = 0;
    std::int64_t minlen = 1;
    std::int64_t weight = 1;
};

// `initial`, when given, is a feasible ranking to start from (one close to the optimum saves
// pivots); otherwise every node starts as low as its predecessors allow. With `centre`, parts
// that could sit anywhere in a range at no cost are put in its middle (for coordinates).
std::vector<std::int64_t> networkSimplex(int nodeCount, const std::vector<SimplexEdge>& edges,
                                         const std::vector<std::int64_t>* initial = nullptr, bool centre = false);

}  // namespace tavrin::layout
