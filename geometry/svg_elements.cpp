/*
 * Writes the SVG markup for one shape or one connector into a caller's string, shared by the
 * canvas and the export. Every attribute goes through one of the two appendAttr overloads: numbers
 * are clamped to finite text and strings are XML-escaped. appendShapeGroup wraps the outline, the
 * note fold and the laid-out text lines in one transformed group. appendConnectorElements writes
 * sibling elements joined by the look's separator. In both, selection swaps the stroke colour for
 * kSelectionColour.
 */
#include "geometry/svg_elements.hpp"

#include "geometry/shape_outline.hpp"
#include "geometry/svg_number.hpp"
#include "geometry/text_layout.hpp"
#include "geometry/xml_escape.hpp"
#include "model/blank_text.hpp"

namespace tavrin {

// Numbers pass through appendSvgNumber, so NaN is written as 0 and an infinity as the largest
// finite double of its sign.
void appendAttr(std::string& out, std::string_view name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendSvgNumber(out, value);
    out += '"';
}

void appendAttr(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendEscapedXml(out, value);
    out += '"';
}

// The transform moves the shape's frame to (x, y) and turns it about the frame's centre; x 100, y
// 50, rotation 30, w 80, h 40 gives translate(100 50) rotate(30 40 20). Outline, fold and text
// lines all use frame coordinates, so they rotate together.
void appendShapeGroup(std::string& out, const Shape& s, ShapeLook look) {
    out += "<g transform=\"translate(";
    appendSvgNumber(out, s.x);
    out += ' ';
    appendSvgNumber(out, s.y);
    out += ") rotate(";
    appendSvgNumber(out, s.rotation);
    out += ' ';
    appendSvgNumber(out, s.w / 2);
    out += ' ';
    appendSvgNumber(out, s.h / 2);
    out += ")\">";

    // The text kind has neither fill nor outline, except the selection's outline on the canvas.
    const bool isText = s.kind == "text";
    const std::string_view none = "none";
    // Selection takes precedence over the text kind, so a selected text shape gets an outline in
    // the selection colour while its fill stays none.
    const std::string_view stroke = look.selected ? kSelectionColour : isText ? none : std::string_view(s.style.stroke);
    out += "<path";
    appendAttr(out, "d", shapeOutline(s.kind, s.w, s.h));
    appendAttr(out, "fill", isText ? none : std::string_view(s.style.fill));
    appendAttr(out, "stroke", stroke);
    appendAttr(out, "stroke-width", s.style.strokeWidth);
    out += " />";

    // Written after the outline so the fold paints over it, and before the text so the lines stay
    // on top.
    if (s.kind == "note") {
        out += "<path";
        appendAttr(out, "d", noteFoldPath(s.w, s.h));
        appendAttr(out, "fill", kNoteFoldFill);
        appendAttr(out, "stroke", look.selected ? kSelectionColour : std::string_view(s.style.stroke));
        appendAttr(out, "stroke-width", s.style.strokeWidth);
        out += " />";
    }

    // While editing, the group still holds the outline and fold; only the text lines are left out.
    if (!look.editing) {
        for (const TextLine& line : layoutShapeText(s)) {
            out += "<text";
            appendAttr(out, "x", line.x);
            appendAttr(out, "y", line.y);
            appendAttr(out, "text-anchor", anchorName(line.anchor));
            appendAttr(out, "dominant-baseline", "middle");
            appendAttr(out, "font-family", s.style.fontFamily);
            appendAttr(out, "font-size", s.style.fontSize);
            appendAttr(out, "font-weight", s.style.fontWeight);
            appendAttr(out, "font-style", s.style.fontStyle);
            appendAttr(out, "fill", s.style.color);
            out += '>';
            appendEscapedXml(out, line.text);
            out += "</text>";
        }
    }
    out += "</g>";
}

void appendConnectorElements(std::string& out, const Connector& c, const Route& route, ConnectorLook look) {
    // One colour serves as the line's stroke and the arrowheads' fill, so a selected connector
    // takes the selection colour as a whole.
    const std::string_view colour = look.selected ? kSelectionColour : std::string_view(c.style.stroke);
    out += "<path";
    appendAttr(out, "d", routePath(route));
    appendAttr(out, "fill", "none");
    appendAttr(out, "stroke", colour);
    appendAttr(out, "stroke-width", c.style.strokeWidth);
    appendAttr(out, "stroke-linecap", "round");
    appendAttr(out, "stroke-linejoin", "round");
    out += " />";

    const auto arrowhead = [&](Point tip, double angle) {
        out += look.separator;
        out += "<path";
        appendAttr(out, "d", arrowheadPath(tip, angle));
        appendAttr(out, "fill", colour);
        appendAttr(out, "stroke", "none");
        out += " />";
    };
    // The end arrowhead is written before the start arrowhead, each at the route's last or first
    // point, turned by the route's angle at that end.
    if (c.endArrow == "arrow") arrowhead(route.points.back(), route.endAngle);
    if (c.startArrow == "arrow") arrowhead(route.points.front(), route.startAngle);

    // A label of only spaces is written on the canvas but left out when skipBlankLabel is set; an
    // empty label is never written. The label carries no font-weight or font-style.
    const bool showLabel = look.skipBlankLabel ? !isBlankText(c.label) : !c.label.empty();
    if (showLabel) {
        out += look.separator;
        out += "<text";
        appendAttr(out, "x", route.labelAt.x);
        appendAttr(out, "y", route.labelAt.y);
        appendAttr(out, "text-anchor", "middle");
        appendAttr(out, "dominant-baseline", "middle");
        appendAttr(out, "font-family", c.style.fontFamily);
        appendAttr(out, "font-size", c.style.fontSize);
        appendAttr(out, "fill", c.style.color);
        out += '>';
        appendEscapedXml(out, c.label);
        out += "</text>";
    }
}

}  // namespace tavrin
