// The layout engine on a bare graph, for measuring it in Node beside other layout tools; the
// editor itself lays out shapes through its commands (arrange-layout-tb, -lr, -mind).
//
//   core.layoutGraph(sizes, edges, mode)
//     sizes: [w0, h0, w1, h1, ...]; edges: [from0, to0, from1, to1, ...] (node indices);
//     mode: "tb", "lr" or "mind". Returns a Float64Array [x0, y0, x1, y1, ...] of node centres
//     as the layout places them (NaN for a node outside the mind map's tree).

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/js_bytes.hpp"
#include "layout/layered_layout.hpp"
#include "layout/mind_map.hpp"

namespace {

using namespace tavrin::layout;
using emscripten::val;

val layoutGraph(const val& sizes, const val& edgeEnds, const val& mode) {
    const std::vector<double> s = emscripten::convertJSArrayToNumberVector<double>(sizes);
    const std::vector<int> e = emscripten::convertJSArrayToNumberVector<int>(edgeEnds);
    std::vector<LayoutNode> nodes;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) nodes.push_back({s[i], s[i + 1]});
    std::vector<LayoutEdge> edges;
    for (std::size_t i = 0; i + 1 < e.size(); i += 2) edges.push_back({e[i], e[i + 1]});
    const std::string m = tavrin::textFromJs(mode);
    std::vector<double> out;
    out.reserve(nodes.size() * 2);
    if (m == "mind") {
        for (const auto& c : mindMapLayout(static_cast<int>(nodes.size()), edges)) {
            out.push_back(c ? c->x : std::numeric_limits<double>::quiet_NaN());
            out.push_back(c ? c->y : std::numeric_limits<double>::quiet_NaN());
        }
    } else {
        const auto dir = m == "lr" ? RankDirection::LeftToRight : RankDirection::TopToBottom;
        for (const Centre& c : layeredLayout(nodes, edges, dir)) {
            out.push_back(c.x);
            out.push_back(c.y);
        }
    }
    return val::global("Float64Array").new_(emscripten::typed_memory_view(out.size(), out.data()));
}

}  // namespace

EMSCRIPTEN_BINDINGS(tavrin_layout) { emscripten::function("layoutGraph", &layoutGraph); }
