#pragma once
// The view: which page point sits under which canvas pixel, and how zoom and pan change.
// Screen points are relative to the canvas element's top-left corner, in CSS pixels.

#include "editor/editor_state.hpp"

namespace tavrin {

inline constexpr double kWheelZoomFactor = 1.08;
inline constexpr double kZoomStep = 0.1;
inline constexpr double kFitMargin = 48;
inline constexpr double kMaxFitZoom = 1.5;

double clampZoom(double zoom);
Point toPagePoint(const EditorState& s, Point screen);

void zoomIn(EditorState& s);      // + 0.1, at most 3; the pan stays
void zoomOut(EditorState& s);     // - 0.1, at least 0.25
void actualSize(EditorState& s);  // zoom 1
// Fits the current page's content box (margin 48) into the viewport, at most 1.5, centred.
void zoomToFit(EditorState& s);
// One wheel step with Ctrl or Meta: x 1.08 or / 1.08, clamped, keeping the page point under
// the pointer in place.
void wheelZoom(EditorState& s, Point screen, double deltaY);

}  // namespace tavrin
