/*
 * Produces SVG outlines for the shape kinds in a frame from (0, 0) to (w, h). Rounded kinds and
 * the fallback rectangle go through roundedRectPath, and the cloud goes through a fixed lobe
 * table. The remaining kinds are built here from fractions of w and h.
 */
#include "geometry/shape_outline.hpp"

#include <algorithm>

#include "geometry/path_text.hpp"

namespace tavrin {
namespace {

// The fields are fractions of the shape: cx of the width and cy of the height. f times the width
// gives the horizontal radius, and f times the height times 1.1 gives the vertical radius.
struct Lobe {
    double cx, cy, f;
};
// The cloud's lobes, left to right over the top and back along the bottom.
constexpr Lobe kCloudLobes[] = {{0.22, 0.62, 0.2},  {0.38, 0.32, 0.22}, {0.6, 0.28, 0.24}, {0.8, 0.48, 0.2},
                                {0.78, 0.72, 0.18}, {0.5, 0.82, 0.2},   {0.22, 0.78, 0.16}};

std::string cloudPath(double w, double h) {
    PathText p;
    bool first = true;
    for (const Lobe& lobe : kCloudLobes) {
        const double o = lobe.cx * w;
        const double s = lobe.cy * h;
        const double c = lobe.f * w;
        const double l = lobe.f * h * 1.1;
        p.cmd(first ? 'M' : 'L', {o - c, s});
        // The arc's chord is level and 2c wide, so each lobe is half an ellipse.
        p.cmd('A', {c, l, 0, 1, 1, o + c, s});
        first = false;
    }
    return std::move(p.cmd('Z')).str();
}

}  // namespace

std::string roundedRectPath(double x, double y, double w, double h, double r) {
    PathText p;
    if (r <= 0) {
        p.cmd('M', {x, y}).cmd('H', {x + w}).cmd('V', {y + h}).cmd('H', {x}).cmd('Z');
        return std::move(p).str();
    }
    // w 100, h 30 and r 20 give a radius of 15.
    const double a = std::min({r, w / 2, h / 2});
    p.cmd('M', {x + a, y})
        .cmd('H', {x + w - a})
        .cmd('Q', {x + w, y, x + w, y + a})
        .cmd('V', {y + h - a})
        .cmd('Q', {x + w, y + h, x + w - a, y + h})
        .cmd('H', {x + a})
        .cmd('Q', {x, y + h, x, y + h - a})
        .cmd('V', {y + a})
        .cmd('Q', {x, y, x + a, y})
        .cmd('Z');
    return std::move(p).str();
}

std::string shapeOutline(std::string_view kind, double w, double h) {
    PathText p;
    // The radius is the least of 14 and a sixth of each side, so 120 by 60 gives 10.
    if (kind == "round-rect" || kind == "note") return roundedRectPath(0, 0, w, h, std::min({14.0, w / 6, h / 6}));
    if (kind == "stadium") return roundedRectPath(0, 0, w, h, std::min(w, h) / 2);
    if (kind == "ellipse") {
        // The ellipse is drawn as two half arcs, because an SVG arc whose start and end coincide
        // is not drawn.
        p.cmd('M', {w / 2, 0})
            .cmd('A', {w / 2, h / 2, 0, 1, 1, w / 2, h})
            .cmd('A', {w / 2, h / 2, 0, 1, 1, w / 2, 0})
            .cmd('Z');
    } else if (kind == "diamond") {
        p.cmd('M', {w / 2, 0}).cmd('L', {w, h / 2}).cmd('L', {w / 2, h}).cmd('L', {0, h / 2}).cmd('Z');
    } else if (kind == "triangle") {
        p.cmd('M', {w / 2, 0}).cmd('L', {w, h}).cmd('L', {0, h}).cmd('Z');
    } else if (kind == "arrow") {
        // The head begins at the larger of 0.62w and w - 0.7h, so 200 by 100 gives 130.
        const double n = std::max(w * 0.62, w - h * 0.7);
        p.cmd('M', {0, h * 0.22}).cmd('H', {n}).cmd('V', {0}).cmd('L', {w, h / 2}).cmd('L', {n, h});
        p.cmd('V', {h * 0.78}).cmd('H', {0}).cmd('Z');
    } else if (kind == "parallelogram") {
        p.cmd('M', {w * 0.18, 0}).cmd('L', {w, 0}).cmd('L', {w * 0.82, h}).cmd('L', {0, h}).cmd('Z');
    } else if (kind == "document") {
        // The right edge stops at r. The first curve dips below r to the middle, and the second
        // rises above it and ends 0.4n below r on the left edge.
        const double n = h * 0.12;
        const double r = h - n;
        p.cmd('M', {0, 0}).cmd('H', {w}).cmd('V', {r});
        p.cmd('Q', {w * 0.75, r + n * 1.2, w / 2, r}).cmd('Q', {w * 0.25, r - n * 0.3, 0, r + n * 0.4}).cmd('Z');
    } else if (kind == "cloud") {
        return cloudPath(w, h);
    } else {
        return roundedRectPath(0, 0, w, h, 0);
    }
    return std::move(p).str();
}

std::string noteFoldPath(double w, double h) {
    // The fold is the least of 18 and a fifth of each side.
    const double n = std::min({18.0, w / 5, h / 5});
    return std::move(PathText().cmd('M', {w - n, 0}).cmd('L', {w, n}).cmd('H', {w - n}).cmd('Z')).str();
}

}  // namespace tavrin
