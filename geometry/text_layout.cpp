/*
 * Turns a shape's text into positioned lines by counting characters instead of measuring glyphs.
 * wrapText strips carriage returns and splits paragraphs at line feeds. It splits each paragraph
 * into words with splitWords and packs them greedily against a per-line capacity counted in UTF-16
 * units by utf16Length. layoutShapeText then fixes each line's x, y and anchor in the shape's
 * frame, and anchorName gives that anchor its SVG name.
 */
#include "geometry/text_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/code_points.hpp"

namespace tavrin {
namespace {

// Whitespace that separates words (line feeds are already paragraph breaks).
bool isWordSpace(std::uint32_t cp) {
    switch (cp) {
        case 0x20:
        case 0x09:
        case 0x0B:
        case 0x0C:
        case 0xA0:
        case 0xFEFF:
        case 0x2028:
        case 0x2029:
        case 0x1680:
        case 0x202F:
        case 0x205F:
        case 0x3000: return true;
        default: return cp >= 0x2000 && cp <= 0x200A;
    }
}

// Splits at every run of whitespace; leading or trailing whitespace gives an empty first or
// last word.
std::vector<std::string_view> splitWords(std::string_view paragraph) {
    std::vector<std::string_view> words;
    std::size_t start = 0, i = 0;
    while (i < paragraph.size()) {
        std::size_t len;
        if (!isWordSpace(codePointAt(paragraph, i, len))) {
            i += len;
            continue;
        }
        // The word before a whitespace run is cut here, then the whole run is skipped, so "a  b"
        // yields "a" and "b" with no empty word between them.
        words.push_back(paragraph.substr(start, i - start));
        while (i < paragraph.size()) {
            const std::uint32_t cp = codePointAt(paragraph, i, len);
            if (!isWordSpace(cp)) break;
            i += len;
        }
        start = i;
    }
    words.push_back(paragraph.substr(start));
    return words;
}

}  // namespace

std::size_t utf16Length(std::string_view text) {
    std::size_t n = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Only lead bytes are counted: a two-byte sequence adds 1, a four-byte one adds 2.
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        n += c >= 0xF0 ? 2 : 1;            // four-byte sequences are surrogate pairs
    }
    return n;
}

std::vector<std::string> wrapText(std::string_view text, double fontSize, double width) {
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text)
        if (c != '\r') cleaned += c;
    // Example: width 184 at font size 16 gives floor(184 / 9.28) = 19 units per line. A zero font
    // size gives infinity and no breaks. The minimum of 4 holds narrow or negative widths at 4
    // units.
    const double perLine = std::floor(width / (fontSize * 0.58));
    // max(4, NaN) is NaN in the page's arithmetic, and no length exceeds NaN.
    const double capacity = std::isnan(perLine) ? perLine : std::max(4.0, perLine);

    std::vector<std::string> lines;
    std::string_view rest = cleaned;
    while (true) {
        const std::size_t lf = rest.find('\n');
        const std::string_view paragraph = rest.substr(0, lf);
        // An empty paragraph still gives an empty line, so "a\n\nb" yields "a", "", "b", and empty
        // text yields one empty line.
        if (paragraph.empty()) {
            lines.emplace_back();
        } else {
            std::string current;
            std::size_t currentLength = 0;
            for (std::string_view word : splitWords(paragraph)) {
                const std::size_t wordLength = utf16Length(word);
                const std::size_t candidateLength = current.empty() ? wordLength : currentLength + 1 + wordLength;
                // A word that does not fit starts a new line only when the current line already
                // holds something, so a word longer than the capacity stands alone instead of
                // being split.
                if (static_cast<double>(candidateLength) > capacity && !current.empty()) {
                    lines.push_back(std::move(current));
                    current = std::string(word);
                    currentLength = wordLength;
                } else {
                    // An empty word from leading whitespace adds nothing here; one from trailing
                    // whitespace adds a single space to the line when it fits.
                    if (!current.empty()) current += ' ';
                    current += word;
                    currentLength = candidateLength;
                }
            }
            // The lines.empty() test gives one empty line to text whose first paragraph is only
            // whitespace.
            if (!current.empty() || lines.empty()) lines.push_back(std::move(current));
        }
        if (lf == std::string_view::npos) break;
        rest.remove_prefix(lf + 1);
    }
    // Lines past twelve are dropped, not merged into the last one.
    if (lines.size() > kMaxTextLines) lines.resize(kMaxTextLines);
    return lines;
}

std::string_view anchorName(TextAnchor a) {
    switch (a) {
        case TextAnchor::Start: return "start";
        case TextAnchor::End: return "end";
        default: return "middle";
    }
}

std::vector<TextLine> layoutShapeText(const Shape& shape) {
    const double fontSize = shape.style.fontSize;
    std::vector<std::string> lines = wrapText(shape.text, fontSize, shape.w - 16);
    const double n = static_cast<double>(lines.size());
    // wrapText always returns at least one line, so n is at least 1. With h 60, font size 16 and
    // three lines, the spacing is 20 and firstY is 10, so the lines sit at 10, 30 and 50 around
    // the middle at 30.
    const double firstY = shape.h / 2 - (n - 1) * fontSize * 1.25 / 2;
    double x;
    TextAnchor anchor;
    if (shape.style.align == "left") {
        x = 10;
        anchor = TextAnchor::Start;
    } else if (shape.style.align == "right") {
        x = shape.w - 10;
        anchor = TextAnchor::End;
    } else {
        x = shape.w / 2;
        anchor = TextAnchor::Middle;
    }
    std::vector<TextLine> placed;
    placed.reserve(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k)
        placed.push_back({std::move(lines[k]), x, firstY + static_cast<double>(k) * fontSize * 1.25, anchor});
    return placed;
}

}  // namespace tavrin
