#pragma once
// Pure updates. Each returns a new record that shares every unchanged sub-record with its input,
// and returns the input itself when nothing changed, so callers and the history can tell
// "unchanged" by pointer.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/records.hpp"

namespace tavrin {

using IdSet = std::unordered_set<std::string>;

// Every page with the given page's id replaced by it; an unknown id changes nothing.
DocumentPtr replacePage(const DocumentPtr& doc, const PagePtr& page);

// Every object on the page whose id matches one of objects is replaced by it (a later duplicate
// id wins). Layer membership and order stay; objects not on the page are not added.
PagePtr replaceObjects(const PagePtr& page, const std::vector<ObjectPtr>& objects);
// The same, but only objects that are shapes on the page are replaced.
PagePtr replaceShapes(const PagePtr& page, const std::vector<ObjectPtr>& shapes);

// Where an object sits on a page: the index of its layer and its index within the layer.
struct ObjectLocation {
    std::size_t layer = 0;
    std::size_t index = 0;
};

// replaceShapes for a caller that knows where each shape sits and that no other object shares
// its id (a drag locates its shapes once, at the press): the same result without scanning the
// page. A location that does not hold a shape with the replacement's id falls back to
// replaceShapes for the whole call.
PagePtr replaceShapesAt(const PagePtr& page, const std::vector<std::pair<ObjectLocation, ObjectPtr>>& shapes);

// Appends object at the top of the layer named by layerId, or, without one, of the first layer
// that is both unlocked and visible (the first layer when none is). An unknown layer id adds
// nothing.
PagePtr addObject(const PagePtr& page, const ObjectPtr& object,
                  const std::optional<std::string>& layerId = std::nullopt);
PagePtr addObjects(const PagePtr& page, const std::vector<ObjectPtr>& objects,
                   const std::optional<std::string>& layerId = std::nullopt);

// Removes the objects whose ids are in ids, and every connector with an end on one of them, on
// every layer, hidden or locked.
PagePtr deleteObjects(const PagePtr& page, const IdSet& ids);

// A snapshot that nothing can change afterwards. Records are immutable, so sharing them is
// already such a snapshot; no bytes are copied.
template <class T>
std::shared_ptr<const T> cloneValue(const std::shared_ptr<const T>& value) {
    return value;
}

}  // namespace tavrin
