// The mind map: which node is the root, which parent each node hangs under, and the tidy tree's
// spacing, on small trees whose drawing is known and on seeded random ones.

#include "layout/mind_map.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>

#include "layout/layout_test_graphs.hpp"

namespace tavrin::layout {
namespace {

using Size = std::size_t;

TEST(MindTree, RootAndParents) {
    struct Case {
        std::string name;
        int n;
        std::vector<LayoutEdge> edges;
        int root;
        std::vector<std::vector<int>> children;
    };
    const std::vector<Case> cases = {
        {"A->B, A->C, B->C: C under B only", 3, {{0, 1}, {0, 2}, {1, 2}}, 0, {{1}, {2}, {}}},
        {"two connectors A->B make one parent", 2, {{0, 1}, {0, 1}}, 0, {{1}, {}}},
        {"a ring takes the first node", 3, {{0, 1}, {1, 2}, {2, 0}}, 0, {{1}, {2}, {}}},
        {"the first node free of incoming edges", 3, {{1, 0}, {2, 1}}, 2, {{}, {0}, {1}}},
        {"unreachable nodes stay out", 4, {{0, 1}, {2, 1}}, 0, {{1}, {}, {}, {}}},
        {"a self loop is an incoming edge", 2, {{0, 0}, {0, 1}}, 0, {{1}, {}}},
        {"successors in connector order", 4, {{0, 3}, {0, 1}, {0, 2}}, 0, {{3, 1, 2}, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        const MindTree t = mindTree(c.n, c.edges);
        EXPECT_EQ(t.root, c.root) << c.name;
        EXPECT_EQ(t.children, c.children) << c.name;
    }
}

TEST(MindMapLayout, SmallTreesAreDrawnSidewaysWithTheirSpacing) {
    // A with children B, C; B with children D, E: D and E 88 apart under B, C two steps (176)
    // from E because they have different parents; A centred between B and C.
    const auto c = mindMapLayout(5, {{0, 1}, {0, 2}, {1, 3}, {1, 4}});
    ASSERT_TRUE(c[0] && c[1] && c[2] && c[3] && c[4]);
    EXPECT_EQ(c[0]->x, 0);
    EXPECT_EQ(c[0]->y, 0);
    EXPECT_EQ(c[1]->x, 200);
    EXPECT_EQ(c[3]->x, 400);
    EXPECT_DOUBLE_EQ(c[4]->y - c[3]->y, 88);
    EXPECT_DOUBLE_EQ(c[1]->y, (c[3]->y + c[4]->y) / 2);
    EXPECT_GE(c[2]->y - c[1]->y, 88);
    EXPECT_DOUBLE_EQ(c[0]->y, (c[1]->y + c[2]->y) / 2);

    // A->B, A->C, B->C: C two levels right of A, under B.
    const auto chain = mindMapLayout(3, {{0, 1}, {0, 2}, {1, 2}});
    EXPECT_EQ(chain[2]->x, 400);
    EXPECT_EQ(chain[2]->y, chain[1]->y);
    EXPECT_EQ(chain[1]->y, chain[0]->y);

    // Nodes outside the tree get no centre.
    EXPECT_FALSE(mindMapLayout(2, {})[1]);
}

// On random trees every level keeps its order with the sibling and cousin gaps, and every parent
// sits midway between its first and last child.
TEST(MindMapLayout, GapsAndCentringOnRandomTrees) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        testing::Lcg rng{seed};
        const int n = 2 + rng.below(300);
        std::vector<LayoutEdge> edges;
        for (int v = 1; v < n; ++v) edges.push_back({rng.below(v), v});
        const MindTree t = mindTree(n, edges);
        const auto c = mindMapLayout(n, edges);
        std::vector<int> parent(static_cast<Size>(n), -1);
        for (Size v = 0; v < t.children.size(); ++v)
            for (const int w : t.children[v]) parent[static_cast<Size>(w)] = static_cast<int>(v);
        // Levels in walk order from the left: a breadth-first walk keeps each level's order.
        std::map<double, std::vector<int>> levels;
        std::vector<int> queue{t.root};
        for (Size i = 0; i < queue.size(); ++i) {
            const int v = queue[i];
            levels[c[static_cast<Size>(v)]->x].push_back(v);
            for (const int w : t.children[static_cast<Size>(v)]) queue.push_back(w);
        }
        ASSERT_EQ(queue.size(), static_cast<Size>(n)) << "seed " << seed;
        for (const auto& [depth, members] : levels)
            for (Size k = 1; k < members.size(); ++k) {
                const int a = members[k - 1], b = members[k];
                const double need = parent[static_cast<Size>(a)] == parent[static_cast<Size>(b)] ? 88 : 176;
                EXPECT_GE(c[static_cast<Size>(b)]->y - c[static_cast<Size>(a)]->y, need - 1e-6) << "seed " << seed;
            }
        for (Size v = 0; v < t.children.size(); ++v) {
            const auto& kids = t.children[v];
            if (kids.empty()) continue;
            EXPECT_NEAR(c[v]->y, (c[static_cast<Size>(kids.front())]->y + c[static_cast<Size>(kids.back())]->y) / 2,
                        1e-6);
            EXPECT_EQ(c[static_cast<Size>(kids.front())]->x, c[v]->x + 200);
        }
    }
}

TEST(MindMapLayout, AChainThousandsDeepIsLaidOutWithoutRecursion) {
    const int n = 20000;
    std::vector<LayoutEdge> edges;
    for (int v = 1; v < n; ++v) edges.push_back({v - 1, v});
    const auto c = mindMapLayout(n, edges);
    EXPECT_EQ(c.back()->x, 200.0 * (n - 1));
    EXPECT_EQ(c.back()->y, 0);
}

}  // namespace
}  // namespace tavrin::layout
