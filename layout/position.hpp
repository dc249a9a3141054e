#pragma once
// Phase 4 of the layered layout: coordinates.
//
// Pre: an ordered proper layered graph (orderNodes). Post: a centre for every node, dummies
// included, such that within each rank neighbouring nodes keep their order with at least the
// node separation between real nodes' edges (the edge separation beside a dummy, half of each
// between a node and a dummy); rank r's nodes are centred on one line, and the rectangles of
// two neighbouring ranks are the rank separation apart; the drawing's leftmost edge and top edge
// sit at the margin.
//
// Across the ranks: Brandes and Köpf's method first (four vertical alignments, up or down, from
// the left or the right, each compacted, then the two middle values of the four per node), in
// linear time; from there network simplex on the auxiliary graph finds the coordinates of least
// weighted edge length plus half the drawing's width, and parts free to slide are centred in
// their room.

#include <vector>

#include "layout/layered_graph.hpp"
#include "layout/proper_graph.hpp"

namespace tavrin::layout {

std::vector<Centre> positionNodes(const ProperGraph& g, const Layers& layers, const LayeredOptions& options);

}  // namespace tavrin::layout
