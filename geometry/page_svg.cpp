#include "geometry/page_svg.hpp"

#include <algorithm>
#include <unordered_map>

#include "geometry/routing.hpp"
#include "geometry/svg_elements.hpp"
#include "geometry/svg_number.hpp"
#include "model/queries.hpp"
#include "model/surrogates.hpp"

namespace tavrin {

Rect svgViewBox(const Page& page, const SvgOptions& options) {
    const double p = options.padding;
    const std::vector<const Shape*> visible = pageShapes(page, true);
    if (options.cropToContent && !visible.empty()) {
        const Extent e = shapesExtent(visible);
        return {e.minX - p, e.minY - p, (e.maxX - e.minX) + 2 * p, (e.maxY - e.minY) + 2 * p};
    }
    const Rect b = contentBounds(page, p);
    const double x = std::min(0.0, b.x);
    const double y = std::min(0.0, b.y);
    return {x, y, std::max(page.width, b.x + b.w) - x, std::max(page.height, b.y + b.h) - y};
}

std::string pageToSvg(const Page& page, const SvgOptions& options) {
    const std::vector<const Shape*> visible = pageShapes(page, true);
    const Rect box = svgViewBox(page, options);

    std::string out;
    out.reserve(512 + visible.size() * 700);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"";
    appendSvgNumber(out, box.x);
    out += ' ';
    appendSvgNumber(out, box.y);
    out += ' ';
    appendSvgNumber(out, box.w);
    out += ' ';
    appendSvgNumber(out, box.h);
    out += '"';
    appendAttr(out, "width", box.w);
    appendAttr(out, "height", box.h);
    out += ">\n<rect";
    appendAttr(out, "x", box.x);
    appendAttr(out, "y", box.y);
    appendAttr(out, "width", box.w);
    appendAttr(out, "height", box.h);
    appendAttr(out, "fill", page.background);
    out += " />";

    // A connector is drawn only when both its shapes are visible shapes of the page; with
    // duplicate ids (possible in files) the first shape counts.
    std::unordered_map<std::string_view, const Shape*> byId;
    byId.reserve(visible.size());
    for (const Shape* s : visible) byId.emplace(s->id, s);
    for (const Connector* c : pageConnectors(page, true)) {
        const auto from = byId.find(c->from.shapeId);
        const auto to = byId.find(c->to.shapeId);
        if (from == byId.end() || to == byId.end()) continue;
        out += '\n';
        appendConnectorElements(out, *c, routeConnector(*c, *from->second, *to->second),
                                {.selected = false, .skipBlankLabel = true, .separator = "\n"});
    }
    for (const Shape* s : visible) {
        out += '\n';
        appendShapeGroup(out, *s);
    }
    out += "\n</svg>";
    return out;
}

std::string shapeToSvg(const Shape& shape) {
    std::string out;
    appendShapeGroup(out, shape);
    return out;
}

std::string svgBytes(std::string_view svg) { return wellFormedUtf8(svg); }

}  // namespace tavrin
