#pragma once
// Constructors that give every new record its defaults and fresh ids.

#include <string>
#include <string_view>

#include "model/records.hpp"

namespace tavrin {

// What a new shape of a kind gets: its smallest size and the text it shows when given none.
struct ShapeKindDefaults {
    double minWidth = 0;  // 0: no minimum
    double minHeight = 0;
    std::string_view text;
};
ShapeKindDefaults shapeKindDefaults(std::string_view kind);
bool isShapeKind(std::string_view kind);
bool isConnectorKind(std::string_view kind);

Shape createShape(std::string_view kind, double x, double y, double w = 140, double h = 64, std::string_view text = "");
Connector createConnector(std::string_view fromShapeId, std::string_view toShapeId, std::string_view kind = "elbow",
                          std::string_view fromPort = "auto", std::string_view toPort = "auto");
Layer createLayer(std::string_view name = "Layer 1");
Page createPage(std::string_view name = "Page 1");
Document createDocument(std::string_view pageName = "Page 1");

}  // namespace tavrin
