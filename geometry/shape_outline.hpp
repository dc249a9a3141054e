#pragma once
// The outline of every shape kind as SVG path text in the shape's own frame, (0, 0) to (w, h).
// The canvas, the SVG export and the stencil icons all draw these same texts. Arithmetic is
// done in the order written here, so the digits come out the same wherever they are computed.

#include <string>
#include <string_view>

namespace tavrin {

// A rectangle with quadratic-curve corners whose control points are the sharp corners; a plain
// rectangle when r <= 0. The radius is limited to half the width and half the height.
std::string roundedRectPath(double x, double y, double w, double h, double r);

// The path for kind at size w by h; unknown kinds are plain rectangles.
std::string shapeOutline(std::string_view kind, double w, double h);

// The folded top-right corner drawn over a note.
std::string noteFoldPath(double w, double h);

}  // namespace tavrin
