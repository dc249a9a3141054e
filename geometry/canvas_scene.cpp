#include "geometry/canvas_scene.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "geometry/resizing.hpp"
#include "geometry/routing.hpp"
#include "geometry/selection_helpers.hpp"
#include "geometry/svg_elements.hpp"
#include "geometry/svg_number.hpp"
#include "geometry/text_layout.hpp"
#include "model/queries.hpp"

namespace tavrin {
namespace {

void appendRect(std::string& out, const Rect& r) {
    appendAttr(out, "x", r.x);
    appendAttr(out, "y", r.y);
    appendAttr(out, "width", r.w);
    appendAttr(out, "height", r.h);
}

void appendLine(std::string& out, Point a, Point b, double width, std::string_view dash) {
    out += "<line";
    appendAttr(out, "x1", a.x);
    appendAttr(out, "y1", a.y);
    appendAttr(out, "x2", b.x);
    appendAttr(out, "y2", b.y);
    appendAttr(out, "stroke", kSelectionColour);
    appendAttr(out, "stroke-width", width);
    if (!dash.empty()) appendAttr(out, "stroke-dasharray", dash);
    out += " />";
}

// Grows box to hold the rectangle (x0, y0)-(x1, y1).
void include(double& x0, double& y0, double& x1, double& y1, double ax, double ay, double bx, double by) {
    x0 = std::min(x0, std::min(ax, bx));
    y0 = std::min(y0, std::min(ay, by));
    x1 = std::max(x1, std::max(ax, bx));
    y1 = std::max(y1, std::max(ay, by));
}

// A text block of lines centred on (cx, cy), anchored like SVG text, each character as wide as
// the font is tall.
void includeText(double& x0, double& y0, double& x1, double& y1, const std::vector<TextLine>& lines, double fontSize) {
    const double half = fontSize * 1.25 / 2;
    for (const TextLine& line : lines) {
        const double width = static_cast<double>(utf16Length(line.text)) * fontSize;
        const double left = line.anchor == TextAnchor::Start ? line.x
                            : line.anchor == TextAnchor::End ? line.x - width
                                                             : line.x - width / 2;
        include(x0, y0, x1, y1, left, line.y - half, left + width, line.y + half);
    }
}

// The places of the grid lines of one axis: multiples of the spacing on the paper [0, extent]
// that fall in [from, to], at most kMaxGridLinesPerAxis + 1 of them. Found by index rather than
// by adding the spacing up, so a huge extent cannot keep the loop going and a spacing lost in
// the magnitude of the coordinates cannot stall it.
std::vector<double> gridLinePlaces(double size, double extent, double from, double to) {
    // Never below one unit; a spacing that is not a number (no file gives one) counts as one too.
    const double s = size >= 1 ? size : 1;
    const double first = std::max(0.0, std::ceil(from / s));
    const double last = std::min(std::floor(extent / s), std::floor(to / s));
    std::vector<double> out;
    if (!(first <= last)) return out;
    // Past the bound keep every k-th line: the lines stay on the grid, and in place while the view
    // moves, and their count stays bounded.
    const double k = std::ceil((last - first + 1) / kMaxGridLinesPerAxis);
    const double start = std::ceil(first / k) * k;
    for (int j = 0; j <= kMaxGridLinesPerAxis && start + j * k <= last; ++j) {
        const double at = (start + j * k) * s;
        if (at > extent) break;
        // Far from zero neighbouring indices can give the same double: each place once.
        if (out.empty() || at > out.back()) out.push_back(at);
    }
    return out;
}

}  // namespace

Rect shapeDrawingBounds(const Shape& s) {
    double x0 = 0, y0 = 0, x1 = s.w, y1 = s.h;
    includeText(x0, y0, x1, y1, layoutShapeText(s), s.style.fontSize);
    const double pad = std::fabs(s.style.strokeWidth) / 2 + 2;
    x0 -= pad, y0 -= pad, x1 += pad, y1 += pad;
    // Turn the box's corners about the shape's centre, as the drawing's rotate() does.
    const double a = s.rotation * M_PI / 180, c = std::cos(a), n = std::sin(a);
    const double cx = s.w / 2, cy = s.h / 2;
    double bx0 = INFINITY, by0 = INFINITY, bx1 = -INFINITY, by1 = -INFINITY;
    for (const Point p : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) {
        const double rx = cx + (p.x - cx) * c - (p.y - cy) * n;
        const double ry = cy + (p.x - cx) * n + (p.y - cy) * c;
        include(bx0, by0, bx1, by1, rx, ry, rx, ry);
    }
    return {s.x + bx0, s.y + by0, bx1 - bx0, by1 - by0};
}

Rect connectorDrawingBounds(const Connector& c, const Shape& from, const Shape& to) {
    const Route route = routeConnector(c, from, to);
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // A quadratic curve stays inside the triangle of its points.
    for (const Point& p : route.points) include(x0, y0, x1, y1, p.x, p.y, p.x, p.y);
    const double pad = std::max(12.0, std::fabs(c.style.strokeWidth) / 2 + 2);  // arrowheads reach 10 back
    x0 -= pad, y0 -= pad, x1 += pad, y1 += pad;
    if (!c.label.empty()) {
        const double width = static_cast<double>(utf16Length(c.label)) * c.style.fontSize;
        const double half = c.style.fontSize * 1.25 / 2;
        include(x0, y0, x1, y1, route.labelAt.x - width / 2, route.labelAt.y - half, route.labelAt.x + width / 2,
                route.labelAt.y + half);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string canvasShapeFragment(const Shape& shape, bool selected, bool editing) {
    std::string out;
    appendShapeGroup(out, shape, {.selected = selected, .editing = editing});
    return out;
}

std::string canvasConnectorFragment(const Connector& c, const Shape& from, const Shape& to, bool selected) {
    std::string out;
    appendConnectorElements(out, c, routeConnector(c, from, to),
                            {.selected = selected, .skipBlankLabel = false, .separator = ""});
    return out;
}

std::string canvasPaper(const Page& page, double zoom) {
    std::string out = "<defs><filter id=\"paper-shadow\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\">";
    out += "<feDropShadow dx=\"0\"";
    appendAttr(out, "dy", 1 / zoom);
    appendAttr(out, "stdDeviation", 4 / zoom);  // a blur of 8 pixels is a deviation of 4
    out += " flood-color=\"#141820\" flood-opacity=\"0.12\" /></filter></defs><rect";
    appendRect(out, {0, 0, page.width, page.height});
    appendAttr(out, "fill", page.background);
    out += " filter=\"url(#paper-shadow)\" />";
    return out;
}

std::string canvasGrid(const Page& page, const std::optional<Rect>& within) {
    if (!page.grid.visible) return {};
    // Each line spans the paper, cut to the visible rectangle when there is one: the coordinates
    // of a huge page stay near the view, where the browser still draws them exactly.
    const double left = within ? std::max(0.0, within->x) : 0;
    const double right = within ? std::min(page.width, within->x + within->w) : page.width;
    const double top = within ? std::max(0.0, within->y) : 0;
    const double bottom = within ? std::min(page.height, within->y + within->h) : page.height;
    std::string d;
    const auto line = [&d](double x, double y, char along, double to) {
        if (!d.empty()) d += ' ';
        d += "M ";
        appendSvgNumber(d, x);
        d += ' ';
        appendSvgNumber(d, y);
        d += ' ';
        d += along;
        d += ' ';
        appendSvgNumber(d, to);
    };
    if (top <= bottom) {
        for (const double x : gridLinePlaces(page.grid.size, page.width, left, right)) line(x, top, 'V', bottom);
    }
    if (left <= right) {
        for (const double y : gridLinePlaces(page.grid.size, page.height, top, bottom)) line(left, y, 'H', right);
    }
    std::string out = "<path";
    appendAttr(out, "d", d);
    appendAttr(out, "fill", "none");
    appendAttr(out, "stroke", kGridColour);
    appendAttr(out, "stroke-width", 1);
    out += " />";
    return out;
}

std::string canvasAids(const EditingAids& aids, const Shape* handlesFor, double zoom) {
    std::string out;
    if (aids.drawing) {
        out += "<rect";
        appendRect(out,
                   {aids.drawing->x, aids.drawing->y, std::max(1.0, aids.drawing->w), std::max(1.0, aids.drawing->h)});
        out += " fill=\"none\"";
        appendAttr(out, "stroke", kSelectionColour);
        appendAttr(out, "stroke-width", 1);
        appendAttr(out, "stroke-dasharray", "4 3");
        out += " />";
    }
    if (aids.marquee) {
        out += "<rect";
        appendRect(out, *aids.marquee);
        appendAttr(out, "fill", kMarqueeFill);
        appendAttr(out, "stroke", kSelectionColour);
        appendAttr(out, "stroke-width", 1);
        out += " />";
    }
    if (aids.connection) appendLine(out, aids.connection->first, aids.connection->second, 1, "5 4");
    for (const Guide& g : aids.guides) {
        if (g.axis == 'x') appendLine(out, {g.at, -2000}, {g.at, 4000}, 1 / zoom, "");
        else appendLine(out, {-2000, g.at}, {4000, g.at}, 1 / zoom, "");
    }
    if (handlesFor) {
        const double side = 7 / zoom;
        for (std::string_view handle : HANDLE_NAMES) {
            const Point p = handlePoint(*handlesFor, handle);
            out += "<rect";
            appendRect(out, {p.x - side / 2, p.y - side / 2, side, side});
            appendAttr(out, "fill", "#fff");
            appendAttr(out, "stroke", kSelectionColour);
            appendAttr(out, "stroke-width", 1 / zoom);
            out += " />";
        }
    }
    return out;
}

CanvasScene buildCanvasScene(const Page& page, const std::vector<std::string>& selection, const std::string& editingId,
                             double zoom, const EditingAids& aids, const std::optional<Rect>& within) {
    const std::unordered_set<std::string_view> selected(selection.begin(), selection.end());
    const std::vector<const Shape*> shapes = pageShapes(page, true);
    std::unordered_map<std::string_view, const Shape*> byId;
    byId.reserve(shapes.size());
    for (const Shape* s : shapes) byId.emplace(s->id, s);
    const auto shown = [&](const Rect& r) { return !within || rectsOverlap(r, *within); };

    CanvasScene scene;
    scene.paper = canvasPaper(page, zoom);
    scene.grid = canvasGrid(page, within);
    for (const Connector* c : pageConnectors(page, true)) {
        const auto from = byId.find(c->from.shapeId);
        const auto to = byId.find(c->to.shapeId);
        if (from == byId.end() || to == byId.end()) continue;
        const Rect bounds = connectorDrawingBounds(*c, *from->second, *to->second);
        if (!shown(bounds)) continue;
        scene.connectors.push_back(
            {c->id, canvasConnectorFragment(*c, *from->second, *to->second, selected.count(c->id) > 0), bounds});
    }
    for (const Shape* s : shapes) {
        const Rect bounds = shapeDrawingBounds(*s);
        if (!shown(bounds)) continue;
        scene.shapes.push_back(
            {s->id, canvasShapeFragment(*s, selected.count(s->id) > 0, !editingId.empty() && s->id == editingId),
             bounds});
    }

    const Shape* handlesFor = nullptr;
    if (selection.size() == 1) {
        const auto it = byId.find(selection.front());
        if (it != byId.end()) handlesFor = it->second;
    }
    scene.aids = canvasAids(aids, handlesFor, zoom);
    return scene;
}

}  // namespace tavrin
