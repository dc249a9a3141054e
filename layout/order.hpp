#pragma once
// Phase 3 of the layered layout: crossing reduction.
//
// Pre: a proper layered graph (splitLongEdges). Post: every node in exactly one layer, the layer
// of its rank; the nodes of one connected part side by side in each layer, parts in the order of
// their number (parts never cross each other, so they are ordered apart). The order is the best
// of several sweeps of weighted medians, each followed by transposition of neighbours, counted
// by countCrossings; ties in medians keep the order before the sweep.

#include "layout/proper_graph.hpp"

namespace tavrin::layout {

Layers orderNodes(const ProperGraph& g);

}  // namespace tavrin::layout
