#include "geometry/selection_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>

namespace tavrin {

Rect rectFromPoints(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
}

bool rectsOverlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && a.x + a.w > b.x && a.y < b.y + b.h && a.y + a.h > b.y;
}

std::vector<std::string> toggleIds(const std::vector<std::string>& selection, const std::vector<std::string>& ids) {
    // Sets of views into the two lists, so a marquee over thousands of shapes is linear, not a
    // search of one list for every id of the other.
    const std::unordered_set<std::string_view> toggled(ids.begin(), ids.end());
    const std::unordered_set<std::string_view> selected(selection.begin(), selection.end());
    std::vector<std::string> out;
    out.reserve(selection.size() + ids.size());
    for (const std::string& id : selection)
        if (!toggled.count(id)) out.push_back(id);
    for (const std::string& id : ids)
        if (!selected.count(id)) out.push_back(id);
    return out;
}

}  // namespace tavrin
