#pragma once
// The eight resize handles and what a drag on one does to a shape's rectangle.

#include <array>
#include <string_view>

#include "model/geometry_types.hpp"
#include "model/records.hpp"

namespace tavrin {

inline constexpr double kMinResizeSize = 24;
inline constexpr std::array<std::string_view, 8> HANDLE_NAMES = {"nw", "n", "ne", "e", "se", "s", "sw", "w"};

Point handlePoint(const Shape& shape, std::string_view handle);

// shape as it was when the drag began; the edges named by the handle follow the (grid-snapped)
// pointer, the opposite edges stay, and no side shrinks below 24. Every other field is kept.
Shape resizeByHandle(const Shape& shape, std::string_view handle, Point p, double gridSize, bool snap);

}  // namespace tavrin
