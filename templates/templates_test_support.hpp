#pragma once
// Comparing documents apart from their ids: two builds of a template, or a template and the file
// written from it, hold the same diagram under different ids.

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::testing {

// The ids of a document's JSON text in order of first appearance, and the text with each id
// replaced by its number in that order.
inline std::pair<std::vector<std::string>, std::string> idsAndShape(const std::string& json) {
    static const std::regex id(R"re("([pslcg]_[0-9a-z]+)")re");
    std::vector<std::string> ids;
    std::string shape;
    auto last = json.cbegin();
    for (std::sregex_iterator it(json.begin(), json.end(), id), end; it != end; ++it) {
        const std::string found = (*it)[1];
        auto at = std::find(ids.begin(), ids.end(), found);
        if (at == ids.end()) at = ids.insert(ids.end(), found);
        shape.append(last, (*it)[0].first);
        shape += "\"#" + std::to_string(at - ids.begin()) + "\"";
        last = (*it)[0].second;
    }
    shape.append(last, json.cend());
    return {ids, shape};
}

}  // namespace tavrin::testing
