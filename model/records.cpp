/*
 * Holds the default styles, each built once as a function-local static on first call and returned
 * by reference to every caller.
 */
#include "model/records.hpp"

namespace tavrin {

const ShapeStyle& DEFAULT_SHAPE_STYLE() {
    static const ShapeStyle s{"#eef3fb", "#16397a", 1.75,    "system-ui, 'Segoe UI', sans-serif", 13, 500,
                              "normal",  "#12233f", "center"};
    return s;
}

const ConnectorStyle& DEFAULT_CONNECTOR_STYLE() {
    static const ConnectorStyle s{"#16397a", 1.75, "system-ui, 'Segoe UI', sans-serif", 12, "#12233f"};
    return s;
}

}  // namespace tavrin
