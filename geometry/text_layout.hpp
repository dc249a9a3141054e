#pragma once
// Breaking a shape's text into lines and placing them. Text is never measured with a font: a
// character is taken as 0.58 of the font size wide, and lengths are counted in UTF-16 code units
// as the browser counts them, so the canvas, the exports and the core agree on every break.

#include <string>
#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace tavrin {

inline constexpr std::size_t kMaxTextLines = 12;

// The lines of text at fontSize within width: paragraphs at line feeds (carriage returns
// removed), words packed greedily, a word longer than a line kept whole, at most 12 lines.
std::vector<std::string> wrapText(std::string_view text, double fontSize, double width);

enum class TextAnchor { Start, Middle, End };
std::string_view anchorName(TextAnchor a);

struct TextLine {
    std::string text;
    double x = 0;
    double y = 0;  // the line's vertical middle, in the shape's frame
    TextAnchor anchor = TextAnchor::Middle;
};

// The shape's lines placed in its frame: centred vertically as a block on the shape's middle,
// and at 10 from the left, the middle, or 10 from the right by style.align.
std::vector<TextLine> layoutShapeText(const Shape& shape);

// Length of UTF-8 text in UTF-16 code units.
std::size_t utf16Length(std::string_view text);

}  // namespace tavrin
