/*
 * Decides whether two records would serialize identically, comparing each field in file order and
 * each number through sameNumber. Comparison descends from document to pages, layers and objects.
 * At every pointer step samePtr returns at once when both sides hold the same record, and object
 * lists skip any chunk the two sides share, so only the differing parts are inspected.
 */
#include "model/record_equality.hpp"

#include <cmath>

namespace tavrin {
namespace {

bool sameStyle(const ShapeStyle& a, const ShapeStyle& b) {
    return a.fill == b.fill && a.stroke == b.stroke && sameNumber(a.strokeWidth, b.strokeWidth) &&
           a.fontFamily == b.fontFamily && sameNumber(a.fontSize, b.fontSize) &&
           sameNumber(a.fontWeight, b.fontWeight) && a.fontStyle == b.fontStyle && a.color == b.color &&
           a.align == b.align;
}

bool sameStyle(const ConnectorStyle& a, const ConnectorStyle& b) {
    return a.stroke == b.stroke && sameNumber(a.strokeWidth, b.strokeWidth) && a.fontFamily == b.fontFamily &&
           sameNumber(a.fontSize, b.fontSize) && a.color == b.color;
}

bool sameRecord(const Shape& a, const Shape& b) {
    return a.id == b.id && a.kind == b.kind && sameNumber(a.x, b.x) && sameNumber(a.y, b.y) && sameNumber(a.w, b.w) &&
           sameNumber(a.h, b.h) && sameNumber(a.rotation, b.rotation) && a.text == b.text &&
           sameStyle(a.style, b.style) && a.groupId == b.groupId;
}

bool sameEnd(const Endpoint& a, const Endpoint& b) { return a.shapeId == b.shapeId && a.port == b.port; }

bool sameRecord(const Connector& a, const Connector& b) {
    return a.id == b.id && a.kind == b.kind && sameEnd(a.from, b.from) && sameEnd(a.to, b.to) &&
           a.startArrow == b.startArrow && a.endArrow == b.endArrow && a.label == b.label &&
           sameStyle(a.style, b.style);
}

// Equal when both point to the same record or both are null; one null and one not is unequal;
// otherwise the contents are compared.
template <class T>
bool samePtr(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
    return a == b || (a && b && sameContent(*a, *b));
}

bool sameObjects(const ObjectList& a, const ObjectList& b) {
    // Lists that share all their storage are equal without a size check or a scan.
    if (a.sharesStorageWith(b)) return true;
    if (a.size() != b.size()) return false;
    const auto& ca = a.chunks();
    const auto& cb = b.chunks();
    for (std::size_t c = 0; c < ca.size(); ++c) {
        // Otherwise each chunk of a is matched with b's chunk at the same index and compared
        // element by element, each element again by pointer first.
        if (ca[c] == cb[c]) continue;  // a chunk shared by both versions
        const auto& xa = *ca[c];
        const auto& xb = *cb[c];
        for (std::size_t i = 0; i < xa.size(); ++i)
            if (!samePtr(xa[i], xb[i])) return false;
    }
    return true;
}

}  // namespace

bool sameNumber(double a, double b) noexcept {
    const bool fa = std::isfinite(a), fb = std::isfinite(b);
    // Finite values compare with ==, so 0 equals -0; otherwise two values are equal only when both
    // are non-finite, so NaN equals infinity while 1 and NaN differ.
    return fa && fb ? a == b : fa == fb;
}

bool sameContent(const DiagramObject& a, const DiagramObject& b) {
    // The index check guarantees that b holds the same alternative as a, so asShape(b) and
    // asConnector(b) below are non-null.
    if (a.index() != b.index()) return false;
    if (const Shape* s = asShape(a)) return sameRecord(*s, *asShape(b));
    return sameRecord(*asConnector(a), *asConnector(b));
}

bool sameContent(const Layer& a, const Layer& b) {
    return a.id == b.id && a.name == b.name && a.visible == b.visible && a.locked == b.locked &&
           sameObjects(a.objects, b.objects);
}

bool sameContent(const Page& a, const Page& b) {
    if (a.id != b.id || a.name != b.name || !sameNumber(a.width, b.width) || !sameNumber(a.height, b.height) ||
        a.background != b.background || !sameNumber(a.grid.size, b.grid.size) || a.grid.visible != b.grid.visible ||
        a.grid.snap != b.grid.snap || a.guides != b.guides || a.layers.size() != b.layers.size())
        return false;
    for (std::size_t i = 0; i < a.layers.size(); ++i)
        if (!samePtr(a.layers[i], b.layers[i])) return false;
    return true;
}

bool sameContent(const Document& a, const Document& b) {
    // The document-level fields are checked first; pages are then compared in order, so the same
    // pages in another order are unequal.
    if (a.format != b.format || a.version != b.version || a.appVersion != b.appVersion ||
        a.currentPageId != b.currentPageId || a.pages.size() != b.pages.size())
        return false;
    for (std::size_t i = 0; i < a.pages.size(); ++i)
        if (!samePtr(a.pages[i], b.pages[i])) return false;
    return true;
}

bool sameContent(const DocumentPtr& a, const DocumentPtr& b) { return samePtr(a, b); }

}  // namespace tavrin
