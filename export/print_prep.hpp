#pragma once
// Printing a page: the sheet's orientation, the page rule that asks the printer for it, and the
// page's SVG made to fill the print sheet. Pure text work on the SVG of pageToSvg, kept in the
// core so that the page only places the results (print_page.ts).

#include <string>
#include <string_view>

namespace tavrin {

enum class PrintOrientation { Portrait, Landscape };

// "portrait" or "landscape": the word both the page rule and the sheet's data-orientation use.
std::string_view orientationWord(PrintOrientation orientation);

// Portrait only when the view box's width and height are both finite numbers and it is taller
// than wide; a square, a missing or unreadable view box is landscape.
PrintOrientation printOrientation(std::string_view svg);

// The one page rule of the print page style: "@page { size: landscape; margin: 0.5in; }".
std::string printPageRule(PrintOrientation orientation);

// The SVG as the print sheet holds it: no XML declaration, and in the svg start tag no width,
// height or preserveAspectRatio of its own (so that it takes the sheet's size), but
// preserveAspectRatio="xMidYMid meet" (kept in proportion and centred) and the image role with
// the label "Diagram".
std::string svgForPrint(std::string_view svg);

}  // namespace tavrin
