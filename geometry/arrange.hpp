#pragma once
// Aligning and distributing a set of shapes. Both return the shapes, in the order given, with
// new positions; the callers commit them.

#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace tavrin {

// mode: "left", "center", "right", "top", "middle" or "bottom", against the box of the whole set.
std::vector<Shape> alignShapes(const std::vector<Shape>& shapes, std::string_view mode);
// mode: "horizontal" or "vertical". The first and last shape by left (top) edge stay; the others
// are spaced so the gaps between neighbours are equal.
std::vector<Shape> distributeShapes(const std::vector<Shape>& shapes, std::string_view mode);

}  // namespace tavrin
