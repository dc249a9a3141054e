#pragma once
// Edge crossings of an ordered proper layered graph: pairs of edges between the same two
// neighbouring ranks whose ends lie in opposite order. Counted rank pair by rank pair by
// counting inversions with a Fenwick tree, in O(E log V).

#include <cstdint>

#include "layout/proper_graph.hpp"

namespace tavrin::layout {

std::int64_t countCrossings(const ProperGraph& g, const Layers& layers);

}  // namespace tavrin::layout
