#pragma once
// The diagram records: a Document of pages, each a stack of layers, each an ordered list of
// shapes and connectors.
//
// Records are immutable values held through shared pointers to const. An update builds new
// records only along the path it changes and shares everything else with the version before, so
// a snapshot of the document is just another pointer to it, and two versions that share a record
// are known to agree on it without looking inside.
//
// The field order of each struct is the order in which the file writes them; keep the two in
// step (json_writer.cpp, record_equality.cpp).

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/persistent_vector.hpp"

namespace tavrin {

// The release, from package.json's version (CMake defines TAVRIN_VERSION for every target).
inline constexpr std::string_view APP_VERSION = TAVRIN_VERSION;

inline constexpr std::array<std::string_view, 12> SHAPE_KINDS = {"rect",     "round-rect", "ellipse",       "diamond",
                                                                 "triangle", "arrow",      "parallelogram", "document",
                                                                 "stadium",  "cloud",      "note",          "text"};

inline constexpr std::array<std::string_view, 3> CONNECTOR_KINDS = {"straight", "elbow", "curve"};

inline constexpr double DEFAULT_PAGE_WIDTH = 1600;
inline constexpr double DEFAULT_PAGE_HEIGHT = 1100;
inline constexpr std::string_view DEFAULT_PAGE_BACKGROUND = "#f7f4ee";
inline constexpr double DEFAULT_GRID_SIZE = 16;

struct ShapeStyle {
    std::string fill;
    std::string stroke;
    double strokeWidth;
    std::string fontFamily;
    double fontSize;
    double fontWeight;
    std::string fontStyle;  // "normal" or "italic"
    std::string color;
    std::string align;  // "left", "center" or "right"
};

struct ConnectorStyle {
    std::string stroke;
    double strokeWidth;
    std::string fontFamily;
    double fontSize;
    std::string color;
};

const ShapeStyle& DEFAULT_SHAPE_STYLE();
const ConnectorStyle& DEFAULT_CONNECTOR_STYLE();

struct Shape {
    std::string id;
    std::string kind;
    double x = 0, y = 0, w = 0, h = 0;
    double rotation = 0;
    std::string text;
    ShapeStyle style;
    std::optional<std::string> groupId;  // absent means ungrouped; never written as empty by the editor
};

struct Endpoint {
    std::string shapeId;
    std::string port;  // "n", "e", "s", "w" or "auto"
};

struct Connector {
    std::string id;
    std::string kind;
    Endpoint from;
    Endpoint to;
    std::string startArrow;  // "arrow" or "none"
    std::string endArrow;    // "arrow" or "none"
    std::string label;
    ConnectorStyle style;
};

// A shape or a connector; the file tells them apart by "type".
using DiagramObject = std::variant<Shape, Connector>;
using ObjectPtr = std::shared_ptr<const DiagramObject>;
using ObjectList = PersistentVector<ObjectPtr>;

inline const Shape* asShape(const DiagramObject& o) noexcept { return std::get_if<Shape>(&o); }
inline const Connector* asConnector(const DiagramObject& o) noexcept { return std::get_if<Connector>(&o); }
inline bool isShape(const DiagramObject& o) noexcept { return o.index() == 0; }
inline const std::string& objectId(const DiagramObject& o) noexcept {
    return o.index() == 0 ? std::get_if<Shape>(&o)->id : std::get_if<Connector>(&o)->id;
}

// Id equality for scans over whole pages. Ids of one document mostly share their length and
// prefix and differ in their random tail, so the last character settles most comparisons
// before any call to memcmp.
inline bool sameId(const std::string& a, const std::string& b) noexcept {
    return a.size() == b.size() && (a.empty() || a.back() == b.back()) && a == b;
}

struct Layer {
    std::string id;
    std::string name;
    bool visible = true;
    bool locked = false;
    ObjectList objects;  // bottom first
};
using LayerPtr = std::shared_ptr<const Layer>;

struct GridSettings {
    double size = DEFAULT_GRID_SIZE;
    bool visible = true;
    bool snap = true;
};

struct Page {
    std::string id;
    std::string name;
    double width = DEFAULT_PAGE_WIDTH;
    double height = DEFAULT_PAGE_HEIGHT;
    std::string background;
    GridSettings grid;
    bool guides = true;
    std::vector<LayerPtr> layers;  // bottom first; never empty
};
using PagePtr = std::shared_ptr<const Page>;

struct Document {
    std::string format = "tavrin";
    int version = 1;
    std::string appVersion;
    std::vector<PagePtr> pages;  // never empty
    std::string currentPageId;
};
using DocumentPtr = std::shared_ptr<const Document>;

template <class T>
std::shared_ptr<const T> share(T value) {
    return std::make_shared<const T>(std::move(value));
}
inline ObjectPtr shareObject(Shape s) { return std::make_shared<const DiagramObject>(std::move(s)); }
inline ObjectPtr shareObject(Connector c) { return std::make_shared<const DiagramObject>(std::move(c)); }

}  // namespace tavrin
