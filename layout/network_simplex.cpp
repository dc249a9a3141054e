#include "layout/network_simplex.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace tavrin::layout {
namespace {

using Rank = std::int64_t;
using Size = std::size_t;

// The spanning tree and its bookkeeping. Every node but the root has a parent edge; low and lim
// number the tree in post-order so that "x lies under y" is low[y] <= lim[x] <= lim[y].
class Simplex {
public:
    Simplex(int n, const std::vector<SimplexEdge>& edges)
        : n_(static_cast<Size>(n)),
          edges_(edges),
          adj_(n_),
          rank_(n_, 0),
          inTree_(edges.size(), false),
          parentEdge_(n_, -1),
          low_(n_),
          lim_(n_),
          cut_(n_, 0) {
        for (Size i = 0; i < edges_.size(); ++i) {
            adj_[static_cast<Size>(edges_[i].tail)].push_back(static_cast<int>(i));
            adj_[static_cast<Size>(edges_[i].head)].push_back(static_cast<int>(i));
        }
    }

    std::vector<Rank> solve() {
        if (n_ == 0) return {};
        longestPathRanks();
        feasibleTree();
        numberTree();
        cutValues();
        // Degenerate pivots can in principle cycle; the bound stops that, and every ranking on
        // the way is feasible, so the result is still valid.
        const Size maxPivots = 40 * n_ + 1000;
        for (Size pivot = 0; pivot < maxPivots; ++pivot) {
            const int leave = leavingEdge();
            if (leave < 0) break;
            const int enter = enteringEdge(leave);
            if (enter < 0) break;
            inTree_[static_cast<Size>(leave)] = false;
            inTree_[static_cast<Size>(enter)] = true;
            numberTree();
            rerank();
            cutValues();
        }
        const Rank least = *std::min_element(rank_.begin(), rank_.end());
        for (Rank& r : rank_) r -= least;
        return rank_;
    }

private:
    Rank slack(int e) const {
        const SimplexEdge& x = edges_[static_cast<Size>(e)];
        return rank_[static_cast<Size>(x.head)] - rank_[static_cast<Size>(x.tail)] - x.minlen;
    }
    int other(int e, int v) const {
        const SimplexEdge& x = edges_[static_cast<Size>(e)];
        return x.tail == v ? x.head : x.tail;
    }

    // Every node as low as its predecessors allow, in a topological order by node index.
    void longestPathRanks() {
        std::vector<int> indegree(n_, 0);
        for (const SimplexEdge& e : edges_) ++indegree[static_cast<Size>(e.head)];
        std::vector<int> ready;
        for (Size v = n_; v-- > 0;)
            if (indegree[v] == 0) ready.push_back(static_cast<int>(v));
        while (!ready.empty()) {
            const int v = ready.back();
            ready.pop_back();
            for (const int e : adj_[static_cast<Size>(v)]) {
                const SimplexEdge& x = edges_[static_cast<Size>(e)];
                if (x.tail != v) continue;
                Rank& r = rank_[static_cast<Size>(x.head)];
                r = std::max(r, rank_[static_cast<Size>(v)] + x.minlen);
                if (--indegree[static_cast<Size>(x.head)] == 0) ready.push_back(x.head);
            }
        }
    }

    // Grows a tree of tight edges from node 0; when it stalls, shifts the tree by the smallest
    // slack of an edge leaving it, which makes that edge tight without loosening any other.
    void feasibleTree() {
        std::vector<bool> member(n_, false);
        std::vector<int> nodes{0};
        member[0] = true;
        while (true) {
            for (Size i = 0; i < nodes.size(); ++i) {
                const int v = nodes[i];
                for (const int e : adj_[static_cast<Size>(v)]) {
                    const int w = other(e, v);
                    if (member[static_cast<Size>(w)] || slack(e) != 0) continue;
                    member[static_cast<Size>(w)] = true;
                    inTree_[static_cast<Size>(e)] = true;
                    nodes.push_back(w);
                }
            }
            if (nodes.size() == n_) return;
            int best = -1;
            Rank bestSlack = std::numeric_limits<Rank>::max();
            for (Size e = 0; e < edges_.size(); ++e) {
                const bool t = member[static_cast<Size>(edges_[e].tail)], h = member[static_cast<Size>(edges_[e].head)];
                if (t == h) continue;
                const Rank s = slack(static_cast<int>(e));
                if (s < bestSlack) bestSlack = s, best = static_cast<int>(e);
            }
            if (best < 0) return;  // not connected: the pre-condition is broken
            const Rank delta = member[static_cast<Size>(edges_[static_cast<Size>(best)].tail)] ? bestSlack : -bestSlack;
            for (const int v : nodes) rank_[static_cast<Size>(v)] += delta;
        }
    }

    // Parent edges, post-order numbers and the post-order itself, from the root 0.
    void numberTree() {
        order_.clear();
        std::fill(parentEdge_.begin(), parentEdge_.end(), -1);
        std::vector<std::pair<int, Size>> stack{{0, 0}};
        int next = 1;
        low_[0] = next;
        while (!stack.empty()) {
            auto& [v, i] = stack.back();
            const auto& incident = adj_[static_cast<Size>(v)];
            if (i == incident.size()) {
                lim_[static_cast<Size>(v)] = next++;
                order_.push_back(v);
                stack.pop_back();
                continue;
            }
            const int e = incident[i++];
            if (!inTree_[static_cast<Size>(e)] || e == parentEdge_[static_cast<Size>(v)]) continue;
            const int w = other(e, v);
            parentEdge_[static_cast<Size>(w)] = e;
            low_[static_cast<Size>(w)] = next;
            stack.emplace_back(w, 0);
        }
    }

    // Ranks from the root down the tree, every tree edge tight.
    void rerank() {
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            const int v = *it;
            const int e = parentEdge_[static_cast<Size>(v)];
            if (e < 0) continue;
            const SimplexEdge& x = edges_[static_cast<Size>(e)];
            rank_[static_cast<Size>(v)] =
                x.head == v ? rank_[static_cast<Size>(x.tail)] + x.minlen : rank_[static_cast<Size>(x.head)] - x.minlen;
        }
    }

    // The cut value of each node's parent edge, children before parents.
    void cutValues() {
        for (const int child : order_) {
            const int e = parentEdge_[static_cast<Size>(child)];
            if (e < 0) continue;
            const bool childIsTail = edges_[static_cast<Size>(e)].tail == child;
            Rank cut = edges_[static_cast<Size>(e)].weight;
            for (const int f : adj_[static_cast<Size>(child)]) {
                if (f == e) continue;
                const SimplexEdge& x = edges_[static_cast<Size>(f)];
                const bool pointsToHead = (x.tail == child) == childIsTail;
                cut += pointsToHead ? x.weight : -x.weight;
                if (inTree_[static_cast<Size>(f)]) {
                    const Rank below = cut_[static_cast<Size>(other(f, child))];
                    cut += pointsToHead ? -below : below;
                }
            }
            cut_[static_cast<Size>(child)] = cut;
        }
    }

    // A tree edge with a negative cut value, searched round from where the last search ended.
    int leavingEdge() {
        for (Size k = 0; k < n_; ++k) {
            const Size v = (search_ + k) % n_;
            if (parentEdge_[v] >= 0 && cut_[v] < 0) {
                search_ = v + 1;
                return parentEdge_[v];
            }
        }
        return -1;
    }

    bool under(int x, int root) const {
        const int l = lim_[static_cast<Size>(x)];
        return low_[static_cast<Size>(root)] <= l && l <= lim_[static_cast<Size>(root)];
    }

    // The non-tree edge of least slack that crosses the cut of the leaving edge the other way.
    int enteringEdge(int leave) const {
        const SimplexEdge& x = edges_[static_cast<Size>(leave)];
        int tailSide = x.tail;
        bool flip = false;
        if (lim_[static_cast<Size>(x.tail)] > lim_[static_cast<Size>(x.head)]) tailSide = x.head, flip = true;
        int best = -1;
        Rank bestSlack = std::numeric_limits<Rank>::max();
        for (Size f = 0; f < edges_.size(); ++f) {
            if (inTree_[f]) continue;
            const SimplexEdge& y = edges_[f];
            if (flip != under(y.tail, tailSide) || flip == under(y.head, tailSide)) continue;
            const Rank s = slack(static_cast<int>(f));
            if (s < bestSlack) bestSlack = s, best = static_cast<int>(f);
        }
        return best;
    }

    Size n_;
    const std::vector<SimplexEdge>& edges_;
    std::vector<std::vector<int>> adj_;  // incident edge indices per node, in edge order
    std::vector<Rank> rank_;
    std::vector<bool> inTree_;
    std::vector<int> parentEdge_;
    std::vector<int> low_, lim_;
    std::vector<Rank> cut_;   // the cut value of each node's parent edge
    std::vector<int> order_;  // post-order of the tree
    Size search_ = 0;
};

}  // namespace

std::vector<std::int64_t> networkSimplex(int nodeCount, const std::vector<SimplexEdge>& edges) {
    return Simplex(nodeCount, edges).solve();
}

}  // namespace tavrin::layout
