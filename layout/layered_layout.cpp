/*
 * Runs the layout phases in sequence: simplify, break cycles, rank, split long edges, order the
 * ranks, then place the nodes. For left to right, it swaps each node's axes before the phases and
 * each centre's axes after them.
 */
#include "layout/layered_layout.hpp"

#include <cstddef>
#include <utility>

#include "layout/acyclic.hpp"
#include "layout/order.hpp"
#include "layout/position.hpp"
#include "layout/proper_graph.hpp"
#include "layout/rank.hpp"

namespace tavrin::layout {

std::vector<Centre> layeredLayout(const std::vector<LayoutNode>& nodes, const std::vector<LayoutEdge>& edges,
                                  RankDirection direction, const LayeredOptions& options) {
    const bool sideways = direction == RankDirection::LeftToRight;
    // Left to right is top to bottom with each node turned: its height lies across the ranks.
    std::vector<LayoutNode> turned = nodes;
    if (sideways)
        for (LayoutNode& n : turned) n = {n.h, n.w};
    const LayoutGraph g = simpleGraph(std::move(turned), edges);
    const AcyclicGraph acyclic = breakCycles(g);
    const Ranking ranking = rankNodes(static_cast<int>(g.nodes.size()), acyclic.edges);
    const ProperGraph proper = splitLongEdges(g.nodes, acyclic.edges, ranking);
    const Layers layers = orderNodes(proper);
    std::vector<Centre> centres = positionNodes(proper, layers, options);
    // simpleGraph keeps every node, so the real nodes fill the first nodes.size() slots; the
    // centres past them belong to the split edges and are dropped.
    centres.resize(nodes.size());
    if (sideways)
        for (Centre& c : centres) c = {c.y, c.x};
    return centres;
}

}  // namespace tavrin::layout
