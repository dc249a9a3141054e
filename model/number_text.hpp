#pragma once
// The one way a number becomes text, in files and in SVG: the shortest decimal that reads back as
// the same double, laid out as JavaScript writes numbers (no exponent from 1e-6 up to 1e21,
// "1e+21", "1e-7", no trailing zeros, "-0" as "0"). Non-finite values are written as "null", as
// JSON text has no other way to hold them.

#include <string>

namespace tavrin {

void appendNumber(std::string& out, double value);
std::string numberText(double value);

}  // namespace tavrin
