#pragma once
// A page as standalone SVG text: the one serialiser behind the SVG, PNG and PDF exports and
// printing. No grid, shadow, selection colours or editing aids; no fonts embedded.

#include <string>
#include <string_view>

#include "model/geometry_types.hpp"
#include "model/records.hpp"

namespace tavrin {

struct SvgOptions {
    double padding = 32;
    bool cropToContent = false;
};

// The view box: the visible shapes plus padding when cropping, otherwise the whole page grown
// to hold content (with padding) that lies before or beyond it.
Rect svgViewBox(const Page& page, const SvgOptions& options = {});
std::string pageToSvg(const Page& page, const SvgOptions& options = {});
// The one line standing for a shape in the SVG text.
std::string shapeToSvg(const Shape& shape);
// The UTF-8 bytes of an SVG file, as a browser encodes the text (a lone surrogate becomes U+FFFD).
std::string svgBytes(std::string_view svg);

}  // namespace tavrin
