// The native side of bench/layout_bench.mjs: lays out one graph several times and prints the
// median time and the centres as JSON, so the script can set the figures beside the WebAssembly
// build, Graphviz, dagre and elkjs measured on the very same graph.
//
//   tavrin-layout-bench MODE RUNS < graph
//     graph: "n m", then n lines "w h", then m lines "from to"; MODE: tb, lr or mind.
//     prints {"ms": median milliseconds of one layout, "centres": [x0, y0, x1, y1, ...]}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "layout/layered_layout.hpp"
#include "layout/mind_map.hpp"
#include "model/number_text.hpp"

using namespace tavrin::layout;

namespace {

std::vector<double> layOut(const std::vector<LayoutNode>& nodes, const std::vector<LayoutEdge>& edges,
                           const std::string& mode) {
    std::vector<double> out;
    if (mode == "mind") {
        for (const auto& c : mindMapLayout(static_cast<int>(nodes.size()), edges)) {
            out.push_back(c ? c->x : NAN);
            out.push_back(c ? c->y : NAN);
        }
        return out;
    }
    const auto dir = mode == "lr" ? RankDirection::LeftToRight : RankDirection::TopToBottom;
    for (const Centre& c : layeredLayout(nodes, edges, dir)) {
        out.push_back(c.x);
        out.push_back(c.y);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tavrin-layout-bench tb|lr|mind RUNS < graph\n";
        return 2;
    }
    const std::string mode = argv[1];
    const int runs = std::max(1, std::stoi(argv[2]));
    std::size_t n = 0, m = 0;
    std::cin >> n >> m;
    std::vector<LayoutNode> nodes(n);
    for (LayoutNode& node : nodes) std::cin >> node.w >> node.h;
    std::vector<LayoutEdge> edges(m);
    for (LayoutEdge& e : edges) std::cin >> e.from >> e.to;
    if (!std::cin) {
        std::cerr << "tavrin-layout-bench: the graph could not be read\n";
        return 2;
    }
    std::vector<double> times, centres;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        centres = layOut(nodes, edges, mode);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    const double ms = runs % 2 ? times[times.size() / 2] : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    std::cout << "{\"ms\": " << tavrin::numberText(ms) << ", \"centres\": [";
    for (std::size_t i = 0; i < centres.size(); ++i)
        std::cout << (i ? "," : "") << (std::isnan(centres[i]) ? std::string("null") : tavrin::numberText(centres[i]));
    std::cout << "]}\n";
    return 0;
}
