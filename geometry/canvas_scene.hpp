#pragma once
// The canvas scene as data: SVG markup for each piece the editor's canvas draws, built with the
// same element builders as the exported SVG. The page keeps one DOM element per object and
// replaces it only when that object's fragment changes; a fragment depends only on the object,
// whether it is selected, whether it is being edited, and (for a connector) its two end shapes,
// so a drag of one shape touches that shape and the connectors attached to it.
//
// All markup is in page units; the page puts it inside a group transformed by
// translate(pan) scale(zoom). Widths that stay one screen pixel whatever the zoom are 1/zoom.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geometry/snapping.hpp"
#include "model/geometry_types.hpp"
#include "model/records.hpp"

namespace tavrin {

inline constexpr std::string_view kPaperShadowColour = "#1418201f";
inline constexpr std::string_view kGridColour = "rgba(22,57,122,0.08)";
inline constexpr std::string_view kMarqueeFill = "rgba(217,130,43,0.12)";

std::string canvasShapeFragment(const Shape& shape, bool selected, bool editing);
std::string canvasConnectorFragment(const Connector& connector, const Shape& from, const Shape& to, bool selected);

// The paper with its soft shadow (offset 1 and blur 8 screen pixels), and the grid over it.
std::string canvasPaper(const Page& page, double zoom);
// The grid lines on the paper, only those within the rectangle (page units) when one is given,
// and never more than kMaxGridLinesPerAxis + 1 on each axis: past that only every k-th line is
// drawn, which happens only where the lines would lie a few screen pixels apart or closer. Empty
// when the grid is hidden.
inline constexpr int kMaxGridLinesPerAxis = 4096;
std::string canvasGrid(const Page& page, const std::optional<Rect>& within = std::nullopt);

// What the gesture in progress shows on top of everything.
struct EditingAids {
    std::optional<Rect> drawing;                        // the rectangle being dragged out
    std::optional<Rect> marquee;                        // the selection rectangle
    std::optional<std::pair<Point, Point>> connection;  // from the source shape's centre to the pointer
    std::vector<Guide> guides;
};
// The aids, then the resize handles of handlesFor (the one selected visible shape, if any).
std::string canvasAids(const EditingAids& aids, const Shape* handlesFor, double zoom);

struct CanvasFragment {
    std::string id;
    std::string markup;
    Rect bounds;  // a box, in page units, that holds everything the markup draws
};

// Generous boxes around what an object draws: its outline (rotated), its stroke, its text (each
// character taken as wide as the font is tall, wider than any real font draws it) and, for a
// connector, its route, arrowheads and label. The canvas leaves out objects whose box is off the
// screen, and a box too small would cut a drawing short, so these err on the large side.
Rect shapeDrawingBounds(const Shape& shape);
Rect connectorDrawingBounds(const Connector& connector, const Shape& from, const Shape& to);

struct CanvasScene {
    std::string paper;
    std::string grid;
    std::vector<CanvasFragment> connectors;  // drawn under all shapes
    std::vector<CanvasFragment> shapes;
    std::string aids;
};

// within: only objects whose drawing box meets this rectangle (page units); all when absent.
CanvasScene buildCanvasScene(const Page& page, const std::vector<std::string>& selection, const std::string& editingId,
                             double zoom, const EditingAids& aids, const std::optional<Rect>& within = std::nullopt);

}  // namespace tavrin
