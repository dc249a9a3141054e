#pragma once
// Numbers in SVG text: the file format's shortest number text, kept finite. Arithmetic on finite
// but extreme coordinates and sizes (a page 1e308 wide, a font of 1e300) can overflow; SVG has
// no text for infinity or NaN, and a viewer refuses the whole image over one "null". An infinity
// is written as the largest finite number of its sign, NaN as 0.

#include <cmath>
#include <limits>
#include <string>

#include "model/number_text.hpp"

namespace tavrin {

inline double finiteForSvg(double value) {
    if (std::isnan(value)) return 0;
    constexpr double largest = std::numeric_limits<double>::max();
    return std::fmax(-largest, std::fmin(largest, value));
}

inline void appendSvgNumber(std::string& out, double value) { appendNumber(out, finiteForSvg(value)); }

}  // namespace tavrin
