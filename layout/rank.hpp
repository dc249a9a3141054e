#pragma once
// Phase 2 of the layered layout: ranking.
//
// Pre: an acyclic graph (breakCycles) of nodeCount nodes. Post: every edge points from a lower
// rank to a higher one, at least one rank apart; each connected part is ranked on its own by
// network simplex (edges as short as they can be) and starts at rank 0. Then nodes with as many
// edges in as out move, within the ranks their edges allow, to the least crowded rank; a node
// without edges may so go to any rank (none at all: all stay at rank 0). `component` numbers the connected parts in the
// order of their first node.

#include <vector>

#include "layout/layered_graph.hpp"

namespace tavrin::layout {

struct Ranking {
    std::vector<int> rank;
    std::vector<int> component;
    int componentCount = 0;
};

Ranking rankNodes(int nodeCount, const std::vector<LayoutEdge>& edges);

}  // namespace tavrin::layout
