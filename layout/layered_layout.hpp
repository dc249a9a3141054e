#pragma once
// The layered layout: cycle breaking, ranking by network simplex, crossing reduction and
// coordinates, each phase in its own file. Deterministic: the result depends only on the input,
// taken in its order; no hash order, pointer order or tie broken by chance.

#include <vector>

#include "layout/layered_graph.hpp"

namespace tavrin::layout {

enum class RankDirection { TopToBottom, LeftToRight };

// Centres of the nodes, in the graph's order. With LeftToRight the ranks are columns and edges
// point right; nodes' w and h are as drawn, whatever the direction. Repeated edges and self loops
// are ignored.
std::vector<Centre> layeredLayout(const std::vector<LayoutNode>& nodes, const std::vector<LayoutEdge>& edges,
                                  RankDirection direction, const LayeredOptions& options = {});

}  // namespace tavrin::layout
