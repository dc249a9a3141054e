#include "export/print_prep.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace tavrin {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// One attribute of a start tag. [begin, end) includes the whitespace before it, so leaving an
// attribute out of the output leaves no gap behind.
struct Attribute {
    std::size_t begin;
    std::size_t end;
    std::string_view name;
    std::string_view value;
};

// The svg start tag: its attributes, where the whitespace after the last one starts, and where
// its closing "/>" or ">" starts.
struct StartTag {
    std::vector<Attribute> attributes;
    std::size_t trailing;
    std::size_t close;
};

// Reads the first svg start tag; nothing when there is none or it never closes. Quoted values
// may hold ">" and "/" without ending the tag.
std::optional<StartTag> findSvgStartTag(std::string_view text) {
    std::size_t at = 0;
    for (;; ++at) {
        at = text.find("<svg", at);
        if (at == std::string_view::npos) return std::nullopt;
        const std::size_t after = at + 4;
        if (after < text.size() && (isSpace(text[after]) || text[after] == '>' || text[after] == '/')) break;
    }
    StartTag tag;
    std::size_t i = at + 4;
    while (i < text.size()) {
        const std::size_t begin = i;
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '>' || text.substr(i, 2) == "/>") {
            tag.trailing = begin;
            tag.close = i;
            return tag;
        }
        const std::size_t nameStart = i;
        while (i < text.size() && !isSpace(text[i]) && text[i] != '=' && text[i] != '>' && text[i] != '/') ++i;
        if (i == nameStart) ++i;  // a stray "/" inside the tag: step over it
        const std::string_view name = text.substr(nameStart, i - nameStart);
        std::size_t j = i;
        while (j < text.size() && isSpace(text[j])) ++j;
        std::string_view value;
        if (j < text.size() && text[j] == '=') {
            ++j;
            while (j < text.size() && isSpace(text[j])) ++j;
            if (j < text.size() && (text[j] == '"' || text[j] == '\'')) {
                const std::size_t endQuote = text.find(text[j], j + 1);
                if (endQuote == std::string_view::npos) return std::nullopt;
                value = text.substr(j + 1, endQuote - j - 1);
                j = endQuote + 1;
            } else {
                const std::size_t valueStart = j;
                while (j < text.size() && !isSpace(text[j]) && text[j] != '>') ++j;
                value = text.substr(valueStart, j - valueStart);
            }
            i = j;
        }
        tag.attributes.push_back({begin, i, name, value});
    }
    return std::nullopt;
}

// A piece of the view box as a number; anything not wholly a number is NaN.
double numberOf(std::string_view piece) {
    const std::string text(piece);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() ? value : std::nan("");
}

// The view box's numbers, split at runs of spaces and commas.
std::vector<double> viewBoxNumbers(std::string_view value) {
    std::vector<double> out;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && (isSpace(value[i]) || value[i] == ',')) ++i;
        const std::size_t start = i;
        while (i < value.size() && !isSpace(value[i]) && value[i] != ',') ++i;
        if (i > start) out.push_back(numberOf(value.substr(start, i - start)));
    }
    return out;
}

// The text without an XML declaration at its start (and the whitespace around it).
std::string_view withoutXmlDeclaration(std::string_view svg) {
    std::size_t i = 0;
    while (i < svg.size() && isSpace(svg[i])) ++i;
    if (svg.substr(i, 5) != "<?xml") return svg;
    const std::size_t end = svg.find("?>", i);
    if (end == std::string_view::npos) return svg;
    i = end + 2;
    while (i < svg.size() && isSpace(svg[i])) ++i;
    return svg.substr(i);
}

bool sizedByTheSheet(std::string_view name) {
    return sameNameIgnoringCase(name, "width") || sameNameIgnoringCase(name, "height") ||
           sameNameIgnoringCase(name, "preserveAspectRatio");
}

}  // namespace

std::string_view orientationWord(PrintOrientation orientation) {
    return orientation == PrintOrientation::Portrait ? "portrait" : "landscape";
}

PrintOrientation printOrientation(std::string_view svg) {
    const std::optional<StartTag> tag = findSvgStartTag(svg);
    if (!tag) return PrintOrientation::Landscape;
    for (const Attribute& a : tag->attributes) {
        if (!sameNameIgnoringCase(a.name, "viewBox")) continue;
        const std::vector<double> box = viewBoxNumbers(a.value);
        if (box.size() < 4) return PrintOrientation::Landscape;
        const double width = box[2];
        const double height = box[3];
        const bool taller = std::isfinite(width) && std::isfinite(height) && height > width;
        return taller ? PrintOrientation::Portrait : PrintOrientation::Landscape;
    }
    return PrintOrientation::Landscape;
}

std::string printPageRule(PrintOrientation orientation) {
    std::string rule = "@page { size: ";
    rule += orientationWord(orientation);
    rule += "; margin: 0.5in; }";
    return rule;
}

std::string svgForPrint(std::string_view svg) {
    const std::string_view text = withoutXmlDeclaration(svg);
    const std::optional<StartTag> tag = findSvgStartTag(text);
    if (!tag) return std::string(text);
    std::string out;
    out.reserve(text.size() + 80);
    std::size_t copied = 0;
    for (const Attribute& a : tag->attributes) {
        if (!sizedByTheSheet(a.name)) continue;
        out.append(text.substr(copied, a.begin - copied));
        copied = a.end;
    }
    out.append(text.substr(copied, tag->trailing - copied));
    out += " preserveAspectRatio=\"xMidYMid meet\" role=\"img\" aria-label=\"Diagram\"";
    out.append(text.substr(tag->close));
    return out;
}

}  // namespace tavrin
