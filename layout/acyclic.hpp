#pragma once
// Phase 1 of the layered layout: cycle breaking.
//
// Pre: a simple graph (simpleGraph). Post: `edges` has the graph's edges in the same order, those
// listed in `reversed` pointing the other way, and no directed cycle remains. Back edges of a
// depth-first search (nodes and edges taken in order) are the ones turned, so the choice is
// fixed by the input's order alone.

#include <vector>

#include "layout/layered_graph.hpp"

namespace tavrin::layout {

struct AcyclicGraph {
    std::vector<LayoutEdge> edges;
    std::vector<bool> reversed;  // per edge, in the graph's order
};

AcyclicGraph breakCycles(const LayoutGraph& g);

}  // namespace tavrin::layout
