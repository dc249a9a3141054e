#include "layout/position.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "layout/network_simplex.hpp"

namespace tavrin::layout {
namespace {

using Size = std::size_t;
constexpr double kInf = std::numeric_limits<double>::infinity();

std::uint64_t pairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
}

std::vector<int> positions(const ProperGraph& g, const Layers& layers) {
    std::vector<int> pos(static_cast<Size>(g.size()), 0);
    for (const auto& layer : layers)
        for (Size i = 0; i < layer.size(); ++i) pos[static_cast<Size>(layer[i])] = static_cast<int>(i);
    return pos;
}

// Edges that cross an inner segment (an edge between two dummies): a long edge is kept straight
// in preference to the edges it crosses. Sorted keys, looked up by binary search.
std::vector<std::uint64_t> innerSegmentConflicts(const ProperGraph& g, const Layers& layers,
                                                 const std::vector<int>& pos) {
    std::vector<std::uint64_t> conflicts;
    for (Size r = 1; r < layers.size(); ++r) {
        const auto& layer = layers[r];
        const int prevSize = static_cast<int>(layers[r - 1].size());
        int k0 = 0;
        Size scan = 0;
        for (Size i = 0; i < layer.size(); ++i) {
            const int v = layer[i];
            int inner = -1;
            if (g.dummy(v))
                for (const int u : g.up[static_cast<Size>(v)])
                    if (g.dummy(u)) inner = u;
            const int k1 = inner >= 0 ? pos[static_cast<Size>(inner)] : prevSize;
            if (inner < 0 && i + 1 != layer.size()) continue;
            for (; scan <= i; ++scan) {
                const int s = layer[scan];
                for (const int u : g.up[static_cast<Size>(s)]) {
                    const int p = pos[static_cast<Size>(u)];
                    if ((p < k0 || k1 < p) && !(g.dummy(u) && g.dummy(s))) conflicts.push_back(pairKey(u, s));
                }
            }
            k0 = k1;
        }
    }
    std::sort(conflicts.begin(), conflicts.end());
    return conflicts;
}

struct Alignment {
    std::vector<int> root, align;
};

Alignment alignVertically(const ProperGraph& g, const Layers& layers, const std::vector<int>& pos,
                          const std::vector<std::vector<int>>& near, const std::vector<std::uint64_t>& conflicts) {
    Alignment a;
    a.root.resize(static_cast<Size>(g.size()));
    for (int v = 0; v < g.size(); ++v) a.root[static_cast<Size>(v)] = v;
    a.align = a.root;
    std::vector<int> ws;
    for (const auto& layer : layers) {
        int prev = -1;
        for (const int v : layer) {
            ws = near[static_cast<Size>(v)];
            if (ws.empty()) continue;
            std::sort(ws.begin(), ws.end(),
                      [&](int x, int y) { return pos[static_cast<Size>(x)] < pos[static_cast<Size>(y)]; });
            const Size lo = (ws.size() - 1) / 2, hi = ws.size() / 2;
            for (Size i = lo; i <= hi; ++i) {
                const int w = ws[i];
                const Size sv = static_cast<Size>(v), sw = static_cast<Size>(w);
                if (a.align[sv] != v || prev >= pos[sw]) continue;
                if (std::binary_search(conflicts.begin(), conflicts.end(), pairKey(v, w))) continue;
                a.align[sw] = v;
                a.align[sv] = a.root[sv] = a.root[sw];
                prev = pos[sw];
            }
        }
    }
    return a;
}

double halfGap(const ProperGraph& g, int v, const LayeredOptions& o) {
    return g.width[static_cast<Size>(v)] / 2 + (g.dummy(v) ? o.edgeSeparation : o.nodeSeparation) / 2;
}

// Each block (a run of aligned nodes) as far left as its left neighbours allow, then pulled right
// towards its right neighbours where there is room, so blocks are not all packed to one side.
std::vector<double> compact(const ProperGraph& g, const Layers& layers, const Alignment& a, const LayeredOptions& o) {
    const Size n = static_cast<Size>(g.size());
    struct Gap {
        int from, to;
        double length;
    };
    std::vector<Gap> gaps;
    for (const auto& layer : layers)
        for (Size i = 1; i < layer.size(); ++i)
            gaps.push_back({a.root[static_cast<Size>(layer[i - 1])], a.root[static_cast<Size>(layer[i])],
                            halfGap(g, layer[i - 1], o) + halfGap(g, layer[i], o)});
    std::vector<std::vector<int>> in(n), out(n);
    std::vector<int> indegree(n, 0);
    for (Size i = 0; i < gaps.size(); ++i) {
        out[static_cast<Size>(gaps[i].from)].push_back(static_cast<int>(i));
        in[static_cast<Size>(gaps[i].to)].push_back(static_cast<int>(i));
        ++indegree[static_cast<Size>(gaps[i].to)];
    }
    std::vector<int> order, ready;
    for (Size v = n; v-- > 0;)
        if (a.root[v] == static_cast<int>(v) && indegree[v] == 0) ready.push_back(static_cast<int>(v));
    while (!ready.empty()) {
        const int v = ready.back();
        ready.pop_back();
        order.push_back(v);
        for (const int e : out[static_cast<Size>(v)])
            if (--indegree[static_cast<Size>(gaps[static_cast<Size>(e)].to)] == 0)
                ready.push_back(gaps[static_cast<Size>(e)].to);
    }
    std::vector<double> xs(n, 0);
    for (const int v : order)
        for (const int e : in[static_cast<Size>(v)]) {
            const Gap& gap = gaps[static_cast<Size>(e)];
            xs[static_cast<Size>(v)] = std::max(xs[static_cast<Size>(v)], xs[static_cast<Size>(gap.from)] + gap.length);
        }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        double room = kInf;
        for (const int e : out[static_cast<Size>(*it)]) {
            const Gap& gap = gaps[static_cast<Size>(e)];
            room = std::min(room, xs[static_cast<Size>(gap.to)] - gap.length);
        }
        if (room != kInf) xs[static_cast<Size>(*it)] = std::max(xs[static_cast<Size>(*it)], room);
    }
    std::vector<double> x(n);
    for (Size v = 0; v < n; ++v) x[v] = xs[static_cast<Size>(a.root[v])];
    return x;
}

std::vector<double> acrossRanks(const ProperGraph& g, const Layers& layers, const LayeredOptions& o) {
    const std::vector<int> pos = positions(g, layers);
    const std::vector<std::uint64_t> conflicts = innerSegmentConflicts(g, layers, pos);
    std::array<std::vector<double>, 4> xss;  // up-left, up-right, down-left, down-right
    for (int k = 0; k < 4; ++k) {
        const bool downwards = k >= 2, fromRight = k % 2 == 1;
        Layers adjusted = layers;
        if (downwards) std::reverse(adjusted.begin(), adjusted.end());
        if (fromRight)
            for (auto& layer : adjusted) std::reverse(layer.begin(), layer.end());
        const std::vector<int> adjustedPos = positions(g, adjusted);
        const Alignment a = alignVertically(g, adjusted, adjustedPos, downwards ? g.down : g.up, conflicts);
        xss[static_cast<Size>(k)] = compact(g, adjusted, a, o);
        if (fromRight)
            for (double& x : xss[static_cast<Size>(k)]) x = -x;
    }
    // Line the four up on the narrowest: the left ones by their least value, the right ones by
    // their greatest.
    const auto extent = [&](const std::vector<double>& xs, double& lo, double& hi) {
        lo = kInf, hi = -kInf;
        for (Size v = 0; v < xs.size(); ++v) {
            lo = std::min(lo, xs[v] - g.width[v] / 2);
            hi = std::max(hi, xs[v] + g.width[v] / 2);
        }
    };
    Size narrowest = 0;
    double bestWidth = kInf;
    for (Size k = 0; k < 4; ++k) {
        double lo, hi;
        extent(xss[k], lo, hi);
        if (hi - lo < bestWidth) bestWidth = hi - lo, narrowest = k;
    }
    const auto [minTo, maxTo] = std::minmax_element(xss[narrowest].begin(), xss[narrowest].end());
    const double alignMin = *minTo, alignMax = *maxTo;
    for (Size k = 0; k < 4; ++k) {
        const auto [lo, hi] = std::minmax_element(xss[k].begin(), xss[k].end());
        const double delta = k % 2 == 0 ? alignMin - *lo : alignMax - *hi;
        for (double& x : xss[k]) x += delta;
    }
    std::vector<double> x(static_cast<Size>(g.size()));
    for (Size v = 0; v < x.size(); ++v) {
        std::array<double, 4> four{xss[0][v], xss[1][v], xss[2][v], xss[3][v]};
        std::sort(four.begin(), four.end());
        x[v] = (four[1] + four[2]) / 2;
    }
    return x;
}

// Network simplex on the auxiliary graph: for every edge (u, v) a new node n with edges n -> u
// and n -> v of length 0, whose total length is |x(u) - x(v)|; for every two neighbours a -> b
// of one rank an edge of their separation and weight 0. The least weighted total pulls edges
// short; long edges' segments weigh more (8 between two bends, 4 at an end), so a long edge runs
// straight and its ends line up with it: the editor draws connectors straight from shape to
// shape, not through the bends, so an edge that is straight here crosses only what the order
// made it cross. Lengths are in 1/64 units (network simplex needs exact arithmetic), separations
// rounded up.
std::vector<double> refine(const ProperGraph& g, const Layers& layers, const LayeredOptions& o,
                           const std::vector<double>& start) {
    constexpr double kScale = 64;
    constexpr std::int64_t kWidthWeight = 1, kEdgeWeight = 2;  // the width weighs half an edge
    // Beyond 2^52 units a double no longer holds every 1/64 step, and the integers would overflow
    // soon after: shapes that large (a file may hold them) keep the first placement.
    double extent = 0;
    for (const auto& layer : layers) {
        double width = 0;
        for (const int v : layer) width += halfGap(g, v, o) * 2;
        extent = std::max(extent, width);
    }
    for (const double x : start) extent = std::max(extent, std::abs(x));
    if (!(extent * kScale < 0x1p52)) return start;
    const int n = g.size();
    std::vector<SimplexEdge> edges;
    std::vector<std::int64_t> x(static_cast<Size>(n));
    for (const auto& layer : layers) {
        for (Size i = 0; i < layer.size(); ++i) {
            const Size v = static_cast<Size>(layer[i]);
            x[v] = static_cast<std::int64_t>(std::llround(start[v] * kScale));
            if (i == 0) continue;
            const int u = layer[i - 1];
            const auto gap =
                static_cast<std::int64_t>(std::ceil((halfGap(g, u, o) + halfGap(g, layer[i], o)) * kScale));
            edges.push_back({u, layer[i], gap, 0});
            // The start must be feasible: rounding may have closed a gap by a unit.
            x[v] = std::max(x[v], x[static_cast<Size>(u)] + gap);
        }
    }
    int extra = n;
    for (int u = 0; u < n; ++u) {
        for (const int v : g.down[static_cast<Size>(u)]) {
            const std::int64_t weight = kEdgeWeight * (g.dummy(u) && g.dummy(v) ? 8 : g.dummy(u) || g.dummy(v) ? 4 : 1);
            edges.push_back({extra, u, 0, weight});
            edges.push_back({extra, v, 0, weight});
            x.push_back(std::min(x[static_cast<Size>(u)], x[static_cast<Size>(v)]));
            ++extra;
        }
    }
    // Two more nodes bound the drawing left and right; the edge between them weighs half as much
    // as one edge, so a tall drawing does not drift sideways rank by rank for a trifle of edge
    // length (measured: a 3,000-node flowchart 50,000 units wide without it, 38,000 with it).
    const int left = extra++, right = extra++;
    std::int64_t lo = 0, hi = 0;
    bool first = true;
    for (const auto& layer : layers) {
        if (layer.empty()) continue;
        const int a = layer.front(), b = layer.back();
        const auto halfA = static_cast<std::int64_t>(std::ceil(g.width[static_cast<Size>(a)] / 2 * kScale));
        const auto halfB = static_cast<std::int64_t>(std::ceil(g.width[static_cast<Size>(b)] / 2 * kScale));
        edges.push_back({left, a, halfA, 0});
        edges.push_back({b, right, halfB, 0});
        const std::int64_t l = x[static_cast<Size>(a)] - halfA, r = x[static_cast<Size>(b)] + halfB;
        lo = first ? l : std::min(lo, l);
        hi = first ? r : std::max(hi, r);
        first = false;
    }
    edges.push_back({left, right, 0, kWidthWeight});
    x.push_back(lo);
    x.push_back(hi);
    const std::vector<std::int64_t> ranks = networkSimplex(extra, edges, &x, true);
    std::vector<double> out(static_cast<Size>(n));
    for (Size v = 0; v < out.size(); ++v) out[v] = static_cast<double>(ranks[v]) / kScale;
    return out;
}

}  // namespace

std::vector<Centre> positionNodes(const ProperGraph& g, const Layers& layers, const LayeredOptions& options) {
    std::vector<Centre> centres(static_cast<Size>(g.size()));
    if (g.size() == 0) return centres;
    const std::vector<double> x = refine(g, layers, options, acrossRanks(g, layers, options));
    double left = kInf;
    for (Size v = 0; v < x.size(); ++v) left = std::min(left, x[v] - g.width[v] / 2);
    double top = options.margin;
    for (const auto& layer : layers) {
        double tallest = 0;
        for (const int v : layer) tallest = std::max(tallest, g.height[static_cast<Size>(v)]);
        for (const int v : layer)
            centres[static_cast<Size>(v)] = {x[static_cast<Size>(v)] - left + options.margin, top + tallest / 2};
        top += tallest + options.rankSeparation;
    }
    return centres;
}

}  // namespace tavrin::layout
