#include "layout/order.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

#include "layout/crossings.hpp"

namespace tavrin::layout {
namespace {

using Size = std::size_t;

constexpr int kMaxSweeps = 64;
constexpr int kSweepsWithoutGain = 12;

// A first order: from each node in rank order (top down, or bottom up), a depth-first or
// breadth-first walk along the edges away from it, each node appended to its layer when reached,
// so that a node's neighbours lie near each other. Several such starts are swept, and the best
// result kept: sweeps settle in local optima that depend on where they began.
struct Start {
    bool fromBottom;
    bool breadthFirst;
};
constexpr Start kStarts[] = {{false, false}, {true, false}, {false, true}, {true, true}};

Layers firstOrder(const ProperGraph& g, Start start) {
    std::vector<int> nodes(static_cast<Size>(g.size()));
    for (int v = 0; v < g.size(); ++v) nodes[static_cast<Size>(v)] = v;
    std::stable_sort(nodes.begin(), nodes.end(), [&](int a, int b) {
        const Size x = static_cast<Size>(a), y = static_cast<Size>(b);
        if (g.component[x] != g.component[y]) return g.component[x] < g.component[y];
        return start.fromBottom ? g.rank[x] > g.rank[y] : g.rank[x] < g.rank[y];
    });
    const auto& away = start.fromBottom ? g.up : g.down;
    Layers layers(static_cast<Size>(g.rankCount));
    std::vector<bool> placed(static_cast<Size>(g.size()), false);
    std::deque<int> pending;
    for (const int first : nodes) {
        if (placed[static_cast<Size>(first)]) continue;
        pending.push_back(first);
        while (!pending.empty()) {
            int v;
            if (start.breadthFirst) {
                v = pending.front();
                pending.pop_front();
            } else {
                v = pending.back();
                pending.pop_back();
            }
            if (placed[static_cast<Size>(v)]) continue;
            placed[static_cast<Size>(v)] = true;
            layers[static_cast<Size>(g.rank[static_cast<Size>(v)])].push_back(v);
            const auto& next = away[static_cast<Size>(v)];
            if (start.breadthFirst) {
                for (const int w : next)
                    if (!placed[static_cast<Size>(w)]) pending.push_back(w);
            } else {
                for (auto it = next.rbegin(); it != next.rend(); ++it)
                    if (!placed[static_cast<Size>(*it)]) pending.push_back(*it);
            }
        }
    }
    return layers;
}

class Sweeper {
public:
    Sweeper(const ProperGraph& g, Layers layers)
        : g_(g), layers_(std::move(layers)), pos_(static_cast<Size>(g.size())) {
        for (auto& layer : layers_) renumber(layer);
    }

    // The best order found, and its crossings.
    std::pair<Layers, std::int64_t> run() {
        Layers best = layers_;
        std::int64_t bestCrossings = countCrossings(g_, layers_);
        for (int sweep = 0, idle = 0; sweep < kMaxSweeps && idle < kSweepsWithoutGain && bestCrossings > 0; ++sweep) {
            const bool downwards = sweep % 2 == 0;
            // Every other pair of sweeps lets equal medians and equal crossings trade places,
            // which walks the order off a plateau where no single step gains anything.
            const bool reverseTies = sweep % 4 >= 2;
            if (downwards)
                for (Size r = 1; r < layers_.size(); ++r) reorder(layers_[r], g_.up, reverseTies);
            else
                for (Size r = layers_.size() - 1; r-- > 0;) reorder(layers_[r], g_.down, reverseTies);
            transpose(reverseTies);
            const std::int64_t crossings = countCrossings(g_, layers_);
            if (crossings < bestCrossings) {
                best = layers_;
                bestCrossings = crossings;
                idle = 0;
            } else {
                ++idle;
            }
        }
        return {std::move(best), bestCrossings};
    }

private:
    void renumber(const std::vector<int>& layer) {
        for (Size i = 0; i < layer.size(); ++i) pos_[static_cast<Size>(layer[i])] = static_cast<int>(i);
    }

    // The weighted median of a node's neighbours in the fixed layer: with an even count the
    // middle two are weighted towards the side whose neighbours lie closer together. Negative
    // when the node has no neighbour there.
    double median(const std::vector<int>& near) {
        if (near.empty()) return -1;
        scratch_.clear();
        for (const int w : near) scratch_.push_back(pos_[static_cast<Size>(w)]);
        std::sort(scratch_.begin(), scratch_.end());
        const Size m = scratch_.size() / 2;
        if (scratch_.size() % 2 == 1) return scratch_[m];
        if (scratch_.size() == 2) return (scratch_[0] + scratch_[1]) / 2.0;
        const double left = scratch_[m - 1] - scratch_.front();
        const double right = scratch_.back() - scratch_[m];
        if (left + right == 0) return (scratch_[m - 1] + scratch_[m]) / 2.0;
        return (scratch_[m - 1] * right + scratch_[m] * left) / (left + right);
    }

    // Sorts each connected part's run of the layer by median; nodes without one keep their slot.
    void reorder(std::vector<int>& layer, const std::vector<std::vector<int>>& near, bool reverseTies) {
        for (Size start = 0; start < layer.size();) {
            Size end = start;
            const int part = g_.component[static_cast<Size>(layer[start])];
            while (end < layer.size() && g_.component[static_cast<Size>(layer[end])] == part) ++end;
            keyed_.clear();
            for (Size i = start; i < end; ++i) {
                const double m = median(near[static_cast<Size>(layer[i])]);
                if (m >= 0) keyed_.emplace_back(m, layer[i]);
            }
            if (reverseTies) std::reverse(keyed_.begin(), keyed_.end());
            std::stable_sort(keyed_.begin(), keyed_.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            Size next = 0;
            for (Size i = start; i < end; ++i)
                if (!near[static_cast<Size>(layer[i])].empty()) layer[i] = keyed_[next++].second;
            start = end;
        }
        renumber(layer);
    }

    // Crossings between the edges of v and those of w on one side, v left of w.
    std::int64_t pairCrossings(const std::vector<int>& nv, const std::vector<int>& nw) const {
        std::int64_t c = 0;
        for (const int a : nv)
            for (const int b : nw) c += pos_[static_cast<Size>(a)] > pos_[static_cast<Size>(b)];
        return c;
    }
    std::int64_t crossingsIfLeft(int v, int w) const {
        const Size x = static_cast<Size>(v), y = static_cast<Size>(w);
        return pairCrossings(g_.up[x], g_.up[y]) + pairCrossings(g_.down[x], g_.down[y]);
    }

    // Swaps neighbours of one part while that removes crossings (with reverseTies, also where it
    // changes nothing). Passes go on only while some swap lowers the total, so they end.
    void transpose(bool reverseTies) {
        for (bool improved = true; improved;) {
            improved = false;
            for (auto& layer : layers_) {
                for (Size i = 0; i + 1 < layer.size(); ++i) {
                    const int v = layer[i], w = layer[i + 1];
                    if (g_.component[static_cast<Size>(v)] != g_.component[static_cast<Size>(w)]) continue;
                    const std::int64_t now = crossingsIfLeft(v, w), swapped = crossingsIfLeft(w, v);
                    if (swapped < now || (reverseTies && now > 0 && swapped == now)) {
                        std::swap(layer[i], layer[i + 1]);
                        pos_[static_cast<Size>(w)] = static_cast<int>(i);
                        pos_[static_cast<Size>(v)] = static_cast<int>(i + 1);
                        improved = improved || swapped < now;
                    }
                }
            }
        }
    }

    const ProperGraph& g_;
    Layers layers_;
    std::vector<int> pos_;
    std::vector<int> scratch_;
    std::vector<std::pair<double, int>> keyed_;
};

}  // namespace

Layers orderNodes(const ProperGraph& g) {
    Layers best;
    std::int64_t fewest = -1;
    for (const Start start : kStarts) {
        auto [layers, crossings] = Sweeper(g, firstOrder(g, start)).run();
        if (fewest < 0 || crossings < fewest) best = std::move(layers), fewest = crossings;
        if (fewest == 0) return best;
    }
    // The best start swept once more: the sweeps from it begin where the others left off.
    return Sweeper(g, std::move(best)).run().first;
}

}  // namespace tavrin::layout
