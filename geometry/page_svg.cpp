#include "geometry/page_svg.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

#include "geometry/routing.hpp"
#include "geometry/svg_elements.hpp"
#include "geometry/svg_number.hpp"
#include "geometry/text_layout.hpp"
#include "model/blank_text.hpp"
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

namespace {

constexpr double kEverywhere = std::numeric_limits<double>::infinity();

// Rows [middle - reach, middle + reach], or everywhere when a number is not finite.
std::pair<double, double> rowsAround(double middle, double reach) {
    if (!std::isfinite(middle) || !std::isfinite(reach)) return {-kEverywhere, kEverywhere};
    return {middle - reach, middle + reach};
}

// How far a line of text may reach from the point it is placed at, up and down and either way
// along the line. Three font sizes hold the tallest letters of any font around its baseline,
// and the widest ASCII letter is about one wide; every byte outside ASCII (or a control
// character, which a text engine may take as a line break) adds one up and down and three along,
// for fallback fonts, stacked marks and wide ligatures.
struct TextReach {
    double across = 0, along = 0;
};
TextReach textReach(std::string_view text, double fontSize) {
    const auto unusual = static_cast<double>(std::count_if(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || byte < 0x20;
    }));
    const double em = std::abs(fontSize);
    return {em * (3 + unusual), em * (3 + static_cast<double>(text.size()) + 2 * unusual)};
}

void include(SvgElementSpan& span, std::pair<double, double> rows) {
    span.top = std::min(span.top, rows.first);
    span.bottom = std::max(span.bottom, rows.second);
}

// The shape's outline stays within its box but for a cloud's or a document's bulge below it (a
// twentieth of its height at most) and a sharp corner's miter (twice the stroke width at most);
// turned about its centre, within the circle through that box's corners. Its text lines turn
// with it about the same centre.
void shapeRows(const Shape& s, SvgElementSpan& span) {
    const double w = std::abs(s.w), h = std::abs(s.h);
    const double margin = 0.05 * h + 2 * std::abs(s.style.strokeWidth) + 1;
    const double middle = s.y + s.h / 2;
    include(span, rowsAround(middle, s.rotation == 0 ? h / 2 + margin : std::hypot(w, h + 0.1 * h) / 2 + margin));
    const double turn = s.rotation * M_PI / 180;
    const double sin = s.rotation == 0 ? 0 : std::sin(turn), cos = s.rotation == 0 ? 1 : std::cos(turn);
    for (const TextLine& line : layoutShapeText(s)) {
        const TextReach reach = textReach(line.text, s.style.fontSize);
        const double x = line.x - s.w / 2, y = line.y - s.h / 2;
        include(span,
                rowsAround(middle + sin * x + cos * y, std::abs(sin) * reach.along + std::abs(cos) * reach.across));
    }
}

// A connector's line and its round ends, its arrowheads and its label.
void connectorRows(const Connector& c, const Route& route, SvgElementSpan& span) {
    if (route.points.empty()) return include(span, {-kEverywhere, kEverywhere});
    const double reach = std::abs(c.style.strokeWidth) / 2 + 1;
    for (const Point& p : route.points) include(span, rowsAround(p.y, reach));
    for (const Point& p : {route.points.front(), route.points.back()})
        include(span, rowsAround(p.y, kArrowheadSize + 1));
    if (!isBlankText(c.label)) include(span, rowsAround(route.labelAt.y, textReach(c.label, c.style.fontSize).across));
}

SvgElementSpan emptySpan(std::size_t begin) { return {begin, begin, kEverywhere, -kEverywhere}; }

PageSvgText writePageSvg(const Page& page, const SvgOptions& options, bool withSpans) {
    const std::vector<const Shape*> visible = pageShapes(page, true);
    const Rect box = svgViewBox(page, options);

    PageSvgText svg{.viewBox = box};
    std::string& out = svg.text;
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
    svg.headEnd = out.size();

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
        SvgElementSpan span = emptySpan(out.size());
        const Route route = routeConnector(*c, *from->second, *to->second);
        appendConnectorElements(out, *c, route, {.selected = false, .skipBlankLabel = true, .separator = "\n"});
        if (!withSpans) continue;
        span.end = out.size();
        connectorRows(*c, route, span);
        svg.elements.push_back(span);
    }
    for (const Shape* s : visible) {
        out += '\n';
        SvgElementSpan span = emptySpan(out.size());
        appendShapeGroup(out, *s);
        if (!withSpans) continue;
        span.end = out.size();
        shapeRows(*s, span);
        svg.elements.push_back(span);
    }
    svg.tailBegin = out.size();
    out += "\n</svg>";
    return svg;
}

}  // namespace

std::string pageToSvg(const Page& page, const SvgOptions& options) {
    return std::move(writePageSvg(page, options, false).text);
}

PageSvgText pageToSvgWithSpans(const Page& page, const SvgOptions& options) {
    return writePageSvg(page, options, true);
}

std::string shapeToSvg(const Shape& shape) {
    std::string out;
    appendShapeGroup(out, shape);
    return out;
}

std::string svgBytes(std::string_view svg) { return wellFormedUtf8(svg); }

}  // namespace tavrin
