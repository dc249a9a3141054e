#include "geometry/selection_helpers.hpp"

#include <algorithm>
#include <cmath>

namespace tavrin {

Rect rectFromPoints(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
}

bool rectsOverlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && a.x + a.w > b.x && a.y < b.y + b.h && a.y + a.h > b.y;
}

std::vector<std::string> toggleIds(const std::vector<std::string>& selection, const std::vector<std::string>& ids) {
    const auto contains = [](const std::vector<std::string>& list, const std::string& id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    std::vector<std::string> out;
    for (const std::string& id : selection)
        if (!contains(ids, id)) out.push_back(id);
    for (const std::string& id : ids)
        if (!contains(selection, id)) out.push_back(id);
    return out;
}

}  // namespace tavrin
