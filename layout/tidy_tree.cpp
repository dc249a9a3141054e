/*
 * Computes a tidy drawing of a tree given as child lists: an x per node from a post-order walk and
 * a y from its depth. firstWalk places each finished subtree, centres a parent over its first and
 * last child, and pushes a subtree right of its left siblings through apportion. apportion follows
 * subtree contours through threads and records spreading shifts lazily in shift_ and change_,
 * which executeShifts applies when the parent is placed. secondWalk then adds up the accumulated
 * mod_ values from the root downward to get final coordinates.
 */
#include "layout/tidy_tree.hpp"

#include <cstddef>
#include <utility>

namespace tavrin::layout {
namespace {

using Size = std::size_t;

// The walks are iterative: a mind map may be a chain thousands of shapes deep.
class TidyTree {
public:
    // Derives each node's parent and its index among its siblings from the child lists; every node
    // starts as its own ancestor, and a thread of -1 means none.
    TidyTree(const std::vector<std::vector<int>>& children, const TreeSpacing& spacing)
        : kids_(children),
          spacing_(spacing),
          n_(children.size()),
          parent_(n_, -1),
          number_(n_, 0),
          prelim_(n_, 0),
          mod_(n_, 0),
          shift_(n_, 0),
          change_(n_, 0),
          thread_(n_, -1),
          ancestor_(n_),
          defaultAncestor_(n_, -1) {
        for (Size v = 0; v < n_; ++v) {
            ancestor_[v] = static_cast<int>(v);
            for (Size i = 0; i < kids_[v].size(); ++i) {
                parent_[static_cast<Size>(kids_[v][i])] = static_cast<int>(v);
                number_[static_cast<Size>(kids_[v][i])] = static_cast<int>(i);
            }
        }
    }

    // secondWalk reads the prelim_ and mod_ values that firstWalk leaves, so the order matters;
    // the per-node state only accumulates, so each object runs once.
    std::vector<TreePoint> run(int root) {
        firstWalk(root);
        return secondWalk(root);
    }

private:
    const std::vector<int>& kids(int v) const { return kids_[static_cast<Size>(v)]; }
    int leftSibling(int v) const {
        const int p = parent_[static_cast<Size>(v)];
        return p < 0 || number_[static_cast<Size>(v)] == 0
                   ? -1
                   : kids(p)[static_cast<Size>(number_[static_cast<Size>(v)] - 1)];
    }
    // A leaf continues its contour through its thread; -1 marks the bottom of the contour.
    int nextLeft(int v) const { return kids(v).empty() ? thread_[static_cast<Size>(v)] : kids(v).front(); }
    int nextRight(int v) const { return kids(v).empty() ? thread_[static_cast<Size>(v)] : kids(v).back(); }
    // Contour nodes compared deep down often have different parents, and those get the cousin gap.
    double gap(int a, int b) const {
        return parent_[static_cast<Size>(a)] == parent_[static_cast<Size>(b)] ? spacing_.siblingGap
                                                                              : spacing_.cousinGap;
    }
    double& at(std::vector<double>& values, int v) const { return values[static_cast<Size>(v)]; }

    // Post-order: each child is placed, then set beside its left siblings (apportion), before
    // the next child is begun.
    void firstWalk(int root) {
        // Each entry holds a node and the index of its next child; the reference into stack.back()
        // is not used after emplace_back, which may reallocate.
        std::vector<std::pair<int, Size>> stack{{root, 0}};
        while (!stack.empty()) {
            auto& [v, next] = stack.back();
            if (next == 0 && !kids(v).empty()) defaultAncestor_[static_cast<Size>(v)] = kids(v).front();
            if (next < kids(v).size()) {
                const int child = kids(v)[next++];
                stack.emplace_back(child, 0);
                continue;
            }
            const int done = v;
            stack.pop_back();
            place(done);
            const int p = parent_[static_cast<Size>(done)];
            // The value returned becomes the default ancestor used for the next sibling.
            if (p >= 0)
                defaultAncestor_[static_cast<Size>(p)] = apportion(done, defaultAncestor_[static_cast<Size>(p)]);
        }
    }

    // Example: children at 0 and 4 give middle 2; with a left sibling at 10 and a gap of 1, v gets
    // 11 and mod 9, so its children end up at 9 and 13.
    void place(int v) {
        const int left = leftSibling(v);
        if (kids(v).empty()) {
            at(prelim_, v) = left >= 0 ? at(prelim_, left) + gap(left, v) : 0;
            return;
        }
        executeShifts(v);
        const double middle = (at(prelim_, kids(v).front()) + at(prelim_, kids(v).back())) / 2;
        if (left >= 0) {
            at(prelim_, v) = at(prelim_, left) + gap(left, v);
            at(mod_, v) = at(prelim_, v) - middle;
        } else {
            at(prelim_, v) = middle;
        }
    }

    // vim and vip walk the inner contours that face each other, and vom and vop walk the outer
    // ones; the s values add up mod_ along each contour, so prelim plus s is a position relative
    // to the shared parent.
    int apportion(int v, int defaultAncestor) {
        const int w = leftSibling(v);
        if (w < 0) return defaultAncestor;
        int vip = v, vop = v, vim = w, vom = kids(parent_[static_cast<Size>(v)]).front();
        double sip = at(mod_, vip), sop = at(mod_, vop), sim = at(mod_, vim), som = at(mod_, vom);
        while (nextRight(vim) >= 0 && nextLeft(vip) >= 0) {
            vim = nextRight(vim);
            vip = nextLeft(vip);
            vom = nextLeft(vom);
            vop = nextRight(vop);
            ancestor_[static_cast<Size>(vop)] = v;
            // Example: vim at 5, vip at 4 and a gap of 2 give a shift of 3.
            const double shift = (at(prelim_, vim) + sim) - (at(prelim_, vip) + sip) + gap(vim, vip);
            if (shift > 0) {
                moveSubtree(ancestorOf(vim, v, defaultAncestor), v, shift);
                sip += shift;
                sop += shift;
            }
            sim += at(mod_, vim);
            sip += at(mod_, vip);
            som += at(mod_, vom);
            sop += at(mod_, vop);
        }
        // The left forest is deeper, so the end of v's right contour is threaded onto it, and mod_
        // is offset so that the running sums stay correct.
        if (nextRight(vim) >= 0 && nextRight(vop) < 0) {
            thread_[static_cast<Size>(vop)] = nextRight(vim);
            at(mod_, vop) += sim - sop;
        }
        if (nextLeft(vip) >= 0 && nextLeft(vom) < 0) {
            thread_[static_cast<Size>(vom)] = nextLeft(vip);
            at(mod_, vom) += sip - som;
            defaultAncestor = v;
        }
        return defaultAncestor;
    }

    int ancestorOf(int vim, int v, int defaultAncestor) const {
        const int a = ancestor_[static_cast<Size>(vim)];
        return parent_[static_cast<Size>(a)] == parent_[static_cast<Size>(v)] ? a : defaultAncestor;
    }

    // Example: wm at index 0, wp at index 3 and a shift of 6 give change values -2 and +2;
    // executeShifts then moves the siblings between them by 4 and 2, spacing them evenly.
    void moveSubtree(int wm, int wp, double shift) {
        const double subtrees = number_[static_cast<Size>(wp)] - number_[static_cast<Size>(wm)];
        at(change_, wp) -= shift / subtrees;
        at(shift_, wp) += shift;
        at(change_, wm) += shift / subtrees;
        at(prelim_, wp) += shift;
        at(mod_, wp) += shift;
    }

    // Walks right to left, so each child receives the shifts recorded for siblings on its right.
    void executeShifts(int v) {
        double shift = 0, change = 0;
        for (auto it = kids(v).rbegin(); it != kids(v).rend(); ++it) {
            at(prelim_, *it) += shift;
            at(mod_, *it) += shift;
            change += at(change_, *it);
            shift += at(shift_, *it) + change;
        }
    }

    // m is the sum of the ancestors' mod_ values; the root starts at -prelim, so it lands at x 0,
    // and nodes not reached keep a default point.
    std::vector<TreePoint> secondWalk(int root) {
        std::vector<TreePoint> points(n_);
        struct Visit {
            int v;
            double m;
            int level;
        };
        std::vector<Visit> stack{{root, -at(prelim_, root), 0}};
        while (!stack.empty()) {
            const Visit visit = stack.back();
            stack.pop_back();
            points[static_cast<Size>(visit.v)] = {at(prelim_, visit.v) + visit.m, visit.level * spacing_.depthStep};
            for (const int w : kids(visit.v)) stack.push_back({w, visit.m + at(mod_, visit.v), visit.level + 1});
        }
        return points;
    }

    const std::vector<std::vector<int>>& kids_;
    const TreeSpacing& spacing_;
    Size n_;
    std::vector<int> parent_, number_;
    std::vector<double> prelim_, mod_, shift_, change_;
    std::vector<int> thread_, ancestor_, defaultAncestor_;
};

}  // namespace

std::vector<TreePoint> tidyTree(const std::vector<std::vector<int>>& children, int root, const TreeSpacing& spacing) {
    // An out-of-range root yields one default point per node without walking.
    if (root < 0 || static_cast<std::size_t>(root) >= children.size()) return std::vector<TreePoint>(children.size());
    return TidyTree(children, spacing).run(root);
}

}  // namespace tavrin::layout
