#pragma once
// A page as standalone SVG text: the one serialiser behind the SVG, PNG and PDF exports and
// printing. No grid, shadow, selection colours or editing aids; no fonts embedded.

#include <string>
#include <string_view>
#include <vector>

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

// One drawn element of the SVG text (a shape's group, or a connector with its arrowheads and
// label): its bytes [begin, end), and rows of the page, in page units, that hold all of its ink.
// The rows are generous, since text is never measured: a line of text is taken to reach three
// font sizes up and down and one per letter along the line, more for every byte outside ASCII
// (a fallback font's other proportions, marks stacked on a letter, wide ligatures). A raster
// drawn in bands can so leave out of each band what cannot touch it.
struct SvgElementSpan {
    std::size_t begin = 0, end = 0;
    double top = 0, bottom = 0;
};

// pageToSvg's text, with where its drawn elements lie. Everything before headEnd (the svg start
// tag and the page background) and from tailBegin on (the end tag) belongs to every part of it.
struct PageSvgText {
    std::string text;
    Rect viewBox;
    std::size_t headEnd = 0, tailBegin = 0;
    std::vector<SvgElementSpan> elements;
};
PageSvgText pageToSvgWithSpans(const Page& page, const SvgOptions& options = {});
// The one line standing for a shape in the SVG text.
std::string shapeToSvg(const Shape& shape);
// The UTF-8 bytes of an SVG file, as a browser encodes the text (a lone surrogate becomes U+FFFD).
std::string svgBytes(std::string_view svg);

}  // namespace tavrin
