#include "layout/network_simplex.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace tavrin::layout {
namespace {

using Rank = std::int64_t;
using Size = std::size_t;

// The spanning tree and its bookkeeping. Every node but the root has a parent edge; low and lim
// number the tree in post-order so that "x lies under y" is low[y] <= lim[x] <= lim[y]. A pivot
// touches only what it changes: the cut-off subtree's ranks, the cut values on the tree path
// between the entering edge's ends, and the numbers under their lowest common ancestor.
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
          cut_(edges.size(), 0) {
        for (Size i = 0; i < edges_.size(); ++i) {
            adj_[static_cast<Size>(edges_[i].tail)].push_back(static_cast<int>(i));
            adj_[static_cast<Size>(edges_[i].head)].push_back(static_cast<int>(i));
        }
    }

    std::vector<Rank> solve(const std::vector<Rank>* initial, bool centre) {
        if (n_ == 0) return {};
        if (initial) rank_ = *initial;
        else longestPathRanks();
        feasibleTree();
        number(0, 1);
        cutValues();
        // Degenerate pivots can in principle cycle; the bound stops that, and every ranking on
        // the way is feasible, so the result is still valid.
        const Size maxPivots = 40 * n_ + 1000;
        for (Size pivot = 0; pivot < maxPivots; ++pivot) {
            const int leave = leavingEdge();
            if (leave < 0) break;
            if (!exchange(leave)) break;
        }
        if (centre) centreFreeSubtrees();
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
    bool under(int x, int root) const {
        const int l = lim_[static_cast<Size>(x)];
        return low_[static_cast<Size>(root)] <= l && l <= lim_[static_cast<Size>(root)];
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
            // After a shift any tree node may have gained a tight edge, so all are looked at.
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

    // Parent edges and post-order numbers of the subtree under root, numbered from firstLim;
    // root keeps its own parent edge. With the whole tree (root 0) the post-order is kept too.
    void number(int root, int firstLim) {
        const bool whole = parentEdge_[static_cast<Size>(root)] < 0;
        if (whole) order_.clear();
        std::vector<std::pair<int, Size>>& stack = stack_;
        stack.assign(1, {root, 0});
        int next = firstLim;
        low_[static_cast<Size>(root)] = next;
        while (!stack.empty()) {
            auto& [v, i] = stack.back();
            const auto& incident = adj_[static_cast<Size>(v)];
            if (i == incident.size()) {
                lim_[static_cast<Size>(v)] = next++;
                if (whole) order_.push_back(v);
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

    // The cut value of every tree edge, children before parents.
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
                if (inTree_[static_cast<Size>(f)])
                    cut += pointsToHead ? -cut_[static_cast<Size>(f)] : cut_[static_cast<Size>(f)];
            }
            cut_[static_cast<Size>(e)] = cut;
        }
    }

    // A tree edge with a negative cut value, searched round from where the last search ended.
    int leavingEdge() {
        for (Size k = 0; k < n_; ++k) {
            const Size v = (search_ + k) % n_;
            const int e = parentEdge_[v];
            if (e >= 0 && cut_[static_cast<Size>(e)] < 0) {
                search_ = v + 1;
                return e;
            }
        }
        return -1;
    }

    // The nodes of the subtree under c, c first.
    const std::vector<int>& subtree(int c) {
        nodes_.assign(1, c);
        for (Size i = 0; i < nodes_.size(); ++i) {
            const int v = nodes_[i];
            for (const int e : adj_[static_cast<Size>(v)])
                if (inTree_[static_cast<Size>(e)] && e != parentEdge_[static_cast<Size>(v)])
                    nodes_.push_back(other(e, v));
        }
        return nodes_;
    }

    // The least slack of a non-tree edge that crosses the cut of tree edge e the other way, and the
    // subtree under e in nodes_; -1 when there is none.
    int enteringEdge(int e, int& c, bool& intoSubtree, Rank& bestSlack) {
        const SimplexEdge& x = edges_[static_cast<Size>(e)];
        c = lim_[static_cast<Size>(x.tail)] < lim_[static_cast<Size>(x.head)] ? x.tail : x.head;
        intoSubtree = c == x.tail;  // the entering edge must point into c's subtree
        int enter = -1;
        bestSlack = std::numeric_limits<Rank>::max();
        for (const int v : subtree(c)) {
            for (const int f : adj_[static_cast<Size>(v)]) {
                if (inTree_[static_cast<Size>(f)]) continue;
                const SimplexEdge& y = edges_[static_cast<Size>(f)];
                const int outside = intoSubtree ? y.tail : y.head;
                if ((intoSubtree ? y.head : y.tail) != v || under(outside, c)) continue;
                const Rank s = slack(f);
                if (s < bestSlack) bestSlack = s, enter = f;
            }
            if (bestSlack == 0) break;  // none can be tighter
        }
        return enter;
    }

    // A subtree hanging by a tree edge of cut value 0 can slide without changing the total; it is
    // slid halfway into its room, so that (for coordinates) a node sits midway between neighbours
    // that pull it equally both ways rather than at one end of its range.
    void centreFreeSubtrees() {
        for (Size v = 0; v < n_; ++v) {
            const int e = parentEdge_[v];
            if (e < 0 || cut_[static_cast<Size>(e)] != 0) continue;
            int c;
            bool intoSubtree;
            Rank room;
            if (enteringEdge(e, c, intoSubtree, room) < 0 || room <= 1) continue;
            const Rank shift = intoSubtree ? -(room / 2) : room / 2;
            for (const int w : nodes_) rank_[static_cast<Size>(w)] += shift;
        }
    }

    // Replaces the leaving edge by the non-tree edge of least slack that crosses its cut the
    // other way, searched among the edges of the subtree the leaving edge cuts off; the subtree
    // moves so that the entering edge is tight.
    bool exchange(int leave) {
        int c;
        bool intoSubtree;
        Rank bestSlack;
        const int enter = enteringEdge(leave, c, intoSubtree, bestSlack);
        if (enter < 0) return false;
        if (bestSlack != 0) {
            const Rank shift = intoSubtree ? -bestSlack : bestSlack;
            for (const int v : nodes_) rank_[static_cast<Size>(v)] += shift;
        }
        const Rank cut = cut_[static_cast<Size>(leave)];
        const SimplexEdge& y = edges_[static_cast<Size>(enter)];
        const int lca = updatePath(y.tail, y.head, cut, true);
        updatePath(y.head, y.tail, cut, false);
        cut_[static_cast<Size>(enter)] = -cut;
        cut_[static_cast<Size>(leave)] = 0;
        inTree_[static_cast<Size>(leave)] = false;
        inTree_[static_cast<Size>(enter)] = true;
        number(lca, low_[static_cast<Size>(lca)]);
        return true;
    }

    // Adds the leaving edge's cut value to the tree edges from v up to the first node above
    // both v and w, with the sign of each edge's direction along the new cycle.
    int updatePath(int v, int w, Rank cut, bool fromTail) {
        while (!under(w, v)) {
            const int e = parentEdge_[static_cast<Size>(v)];
            const bool along = (edges_[static_cast<Size>(e)].tail == v) == fromTail;
            cut_[static_cast<Size>(e)] += along ? cut : -cut;
            v = other(e, v);
        }
        return v;
    }

    Size n_;
    const std::vector<SimplexEdge>& edges_;
    std::vector<std::vector<int>> adj_;  // incident edge indices per node, in edge order
    std::vector<Rank> rank_;
    std::vector<bool> inTree_;
    std::vector<int> parentEdge_;
    std::vector<int> low_, lim_;
    std::vector<Rank> cut_;   // per edge; meaningful for tree edges
    std::vector<int> order_;  // post-order of the whole tree, for the first cut values
    std::vector<int> nodes_;  // scratch: a subtree
    std::vector<std::pair<int, Size>> stack_;
    Size search_ = 0;
};

}  // namespace

std::vector<std::int64_t> networkSimplex(int nodeCount, const std::vector<SimplexEdge>& edges,
                                         const std::vector<std::int64_t>* initial, bool centre) {
    return Simplex(nodeCount, edges).solve(initial, centre);
}

}  // namespace tavrin::layout
