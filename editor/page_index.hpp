#pragma once
// Where each object of the shown page sits, and which connectors end on each shape. Built once
// and kept while the page's structure stays (no object added, removed, restacked or, for the
// connector part, changed): a drag step then reports and redraws the moved shape and its
// connectors without touching the thousands of other objects, whose records lie all over memory.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/records.hpp"
#include "model/updates.hpp"

namespace tavrin {

class PageIndex {
public:
    // Rebuilds when the index is not for this page or was invalidated.
    void ensure(const Page& page);
    void invalidate() { valid_ = false; }

    // The object with this id on page (the first one, when a file repeats an id), or null.
    // Checks the stored place against the page and rebuilds once when it no longer holds.
    const DiagramObject* find(const Page& page, const std::string& id);
    // Where it sits, checked against the page as find() does.
    std::optional<ObjectLocation> locate(const Page& page, const std::string& id);
    // The same as find(), but null when the object lies on a hidden layer.
    const DiagramObject* findVisible(const Page& page, const std::string& id);
    // The connectors that end on the shape with this id.
    const std::vector<std::string>* connectorsOf(const std::string& shapeId) const;

private:
    void rebuild(const Page& page);

    bool valid_ = false;
    std::string pageId_;
    std::unordered_map<std::string, ObjectLocation> byId_;
    std::unordered_map<std::string, std::vector<std::string>> connectorsByShape_;
};

}  // namespace tavrin
