#pragma once
// The one look every template shape shares: the default style made a little heavier, with the
// fill the template gives. Notes read as paper cards: always cream, lighter and left-aligned.

#include <string_view>

#include "model/records.hpp"

namespace tavrin {

inline constexpr std::string_view kTemplateFillWhite = "#ffffff";
inline constexpr std::string_view kTemplateFillLightBlue = "#eef3fb";
inline constexpr std::string_view kTemplateFillPeach = "#ffe3c2";
inline constexpr std::string_view kTemplateFillCream = "#fff4d6";

// The style of a template shape of that kind and requested fill.
ShapeStyle templateShapeStyle(std::string_view kind, std::string_view fill);

}  // namespace tavrin
