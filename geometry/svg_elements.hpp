#pragma once
// The SVG elements of shapes and connectors, written once for both the canvas and the exported
// SVG text so that the two cannot drift apart. Attributes are written as ` name="value"`,
// elements without content end with " />", colours and texts are XML-escaped, numbers go
// through the file format's number text.

#include <string>
#include <string_view>

#include "geometry/routing.hpp"
#include "model/records.hpp"

namespace tavrin {

inline constexpr std::string_view kSelectionColour = "#d9822b";
inline constexpr std::string_view kNoteFoldFill = "#f3e2b0";

// Appends ` name="value"` for a number or an (escaped) text.
void appendAttr(std::string& out, std::string_view name, double value);
void appendAttr(std::string& out, std::string_view name, std::string_view value);

struct ShapeLook {
    bool selected = false;  // outline (and fold) in the selection colour
    bool editing = false;   // text lines left out: the in-place editor shows the text
};

// The shape's group: translate(x y) rotate(rotation w/2 h/2) around its outline, the note's
// fold and its text lines, on one line.
void appendShapeGroup(std::string& out, const Shape& shape, ShapeLook look = {});

struct ConnectorLook {
    bool selected = false;        // line and arrowheads in the selection colour
    bool skipBlankLabel = false;  // the export leaves out labels of only whitespace
    std::string_view separator;   // between the connector's elements ("\n" in the SVG text)
};

// The route's path, then the end arrowhead, the start arrowhead and the label when present.
void appendConnectorElements(std::string& out, const Connector& c, const Route& route, ConnectorLook look);

}  // namespace tavrin
