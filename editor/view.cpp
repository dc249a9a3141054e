/*
 * Maps canvas pixels to page points as (screen − pan) / zoom, and changes zoom and pan for the
 * zoom buttons, for fitting the page's content and for the wheel.
 */
#include "editor/view.hpp"

#include <algorithm>

#include "model/queries.hpp"

namespace tavrin {

double clampZoom(double zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }

Point toPagePoint(const EditorState& s, Point screen) {
    return {(screen.x - s.pan.x) / s.zoom, (screen.y - s.pan.y) / s.zoom};
}

void zoomIn(EditorState& s) { s.zoom = std::min(kMaxZoom, s.zoom + kZoomStep); }
void zoomOut(EditorState& s) { s.zoom = std::max(kMinZoom, s.zoom - kZoomStep); }
void actualSize(EditorState& s) { s.zoom = 1; }

void zoomToFit(EditorState& s) {
    const Rect box = contentBounds(*currentPage(*s.document), kFitMargin);
    const double w = s.viewportWidth, h = s.viewportHeight;
    // The fit zoom is the smaller of the two viewport-to-box ratios, capped at 1.5 and then
    // clamped; e.g. viewport 800×600 with box 400×600 gives min(2, 1, 1.5) = 1.
    const double zoom = clampZoom(std::min({w / box.w, h / box.h, kMaxFitZoom}));
    s.zoom = zoom;
    // Centres the scaled box: the leftover viewport width and height are split evenly, and the
    // box's own origin is shifted away.
    s.pan = {(w - box.w * zoom) / 2 - box.x * zoom, (h - box.h * zoom) / 2 - box.y * zoom};
}

void wheelZoom(EditorState& s, Point screen, double deltaY) {
    const Point p = toPagePoint(s, screen);
    const double next = clampZoom(deltaY < 0 ? s.zoom * kWheelZoomFactor : s.zoom / kWheelZoomFactor);
    s.zoom = next;
    // Solves screen = p·next + pan for the new pan, so the page point under the pointer stays
    // where it was.
    s.pan = {screen.x - p.x * next, screen.y - p.y * next};
}

}  // namespace tavrin
