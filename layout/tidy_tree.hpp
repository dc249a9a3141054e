#pragma once
// The tidy tree of Reingold and Tilford in the linear-time form of Buchheim, Jünger and Leipert:
// nodes as points, each parent centred over its first and last child, neighbours of one level
// kept apart, subtrees pushed apart as little as that allows and the push shared out among the
// subtrees between them.
//
// Pre: children lists describe a tree under root (every node reached at most once); nodes not
// reached are ignored. Post: the root at breadth 0 and depth 0; a node of level k at depth
// k * depthStep; on each level neighbouring siblings at least siblingGap apart and other
// neighbours at least cousinGap apart, in the children's order.

#include <vector>

namespace tavrin::layout {

struct TreeSpacing {
    double siblingGap = 88;
    double cousinGap = 176;
    double depthStep = 200;
};

struct TreePoint {
    double breadth = 0;
    double depth = 0;
};

std::vector<TreePoint> tidyTree(const std::vector<std::vector<int>>& children, int root,
                                const TreeSpacing& spacing = {});

}  // namespace tavrin::layout
