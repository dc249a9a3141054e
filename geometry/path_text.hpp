#pragma once
// Builds SVG path data text: upper-case commands, every letter and number separated from the
// next by one space, numbers in the file format's shortest text. Outlines, routes and
// arrowheads all go through it, so the canvas and every export draw the same digits.

#include <initializer_list>
#include <string>

#include "geometry/svg_number.hpp"

namespace tavrin {

class PathText {
public:
    PathText& cmd(char letter, std::initializer_list<double> numbers = {}) {
        if (!text_.empty()) text_ += ' ';
        text_ += letter;
        for (double n : numbers) {
            text_ += ' ';
            appendSvgNumber(text_, n);
        }
        return *this;
    }
    std::string str() && { return std::move(text_); }
    const std::string& str() const& { return text_; }

private:
    std::string text_;
};

}  // namespace tavrin
