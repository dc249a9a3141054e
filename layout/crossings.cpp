#include "layout/crossings.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tavrin::layout {

std::int64_t countCrossings(const ProperGraph& g, const Layers& layers) {
    using Size = std::size_t;
    std::vector<int> pos(static_cast<Size>(g.size()), 0);
    for (const auto& layer : layers)
        for (Size i = 0; i < layer.size(); ++i) pos[static_cast<Size>(layer[i])] = static_cast<int>(i);
    std::int64_t total = 0;
    std::vector<int> tree, ends;
    for (Size r = 0; r + 1 < layers.size(); ++r) {
        const Size width = layers[r + 1].size();
        tree.assign(width + 1, 0);
        std::int64_t seen = 0;
        // Edges taken by their upper end from left to right, and each node's lower ends from
        // left to right: an edge crosses every earlier edge whose lower end lies further right.
        for (const int u : layers[r]) {
            ends.clear();
            for (const int w : g.down[static_cast<Size>(u)]) ends.push_back(pos[static_cast<Size>(w)]);
            std::sort(ends.begin(), ends.end());
            for (const int p : ends) {
                std::int64_t notRightOf = 0;  // earlier edges ending at or left of p
                for (Size i = static_cast<Size>(p) + 1; i > 0; i -= i & (~i + 1)) notRightOf += tree[i];
                total += seen - notRightOf;
            }
            for (const int p : ends) {
                for (Size i = static_cast<Size>(p) + 1; i <= width; i += i & (~i + 1)) ++tree[i];
                ++seen;
            }
        }
    }
    return total;
}

}  // namespace tavrin::layout
