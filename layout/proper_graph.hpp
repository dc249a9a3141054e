#pragma once
// Between ranking and ordering: the proper layered graph. An edge that spans several ranks is
// split into a chain of dummy nodes, one per rank it passes, so that every edge joins two
// neighbouring ranks and ordering and positioning can treat bends like nodes.
//
// Pre: a ranking (rankNodes) of the acyclic edges. Post: nodes 0..realCount-1 are the graph's own
// nodes, the rest dummies of width 0; every edge runs from rank r to rank r + 1; up[v] and
// down[v] list v's neighbours in the rank above and below, in edge order (an edge met twice, a
// reversed edge beside its twin, is listed twice: it counts double).

#include <vector>

#include "layout/layered_graph.hpp"
#include "layout/rank.hpp"

namespace tavrin::layout {

struct ProperGraph {
    int realCount = 0;
    int rankCount = 0;
    std::vector<int> rank;
    std::vector<int> component;
    std::vector<double> width;   // across the ranks
    std::vector<double> height;  // along the ranks
    std::vector<std::vector<int>> up, down;

    int size() const { return static_cast<int>(rank.size()); }
    bool dummy(int v) const { return v >= realCount; }
};

ProperGraph splitLongEdges(const std::vector<LayoutNode>& nodes, const std::vector<LayoutEdge>& edges,
                           const Ranking& ranking);

// The nodes of each rank, top rank first, in their order across.
using Layers = std::vector<std::vector<int>>;

}  // namespace tavrin::layout
