#include "templates/template_style.hpp"

namespace tavrin {

ShapeStyle templateShapeStyle(std::string_view kind, std::string_view fill) {
    ShapeStyle style = DEFAULT_SHAPE_STYLE();
    style.fontWeight = 600;
    style.fill = std::string(fill);
    // A note is a card whatever the row asks: its fill, weight and alignment are its own.
    if (kind == "note") {
        style.fill = std::string(kTemplateFillCream);
        style.fontWeight = 500;
        style.align = "left";
    }
    return style;
}

}  // namespace tavrin
