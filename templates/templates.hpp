#pragma once
// The ready-made diagrams a new document can start from. Each is fixed data: its shapes and
// connectors in the order they are added, so every build lays out the same page; only the ids
// are fresh each time.
//
// The page's templates dialog, the command line's `new --template` and the tests all read this
// one table.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/records.hpp"

namespace tavrin {

// A shape as a template lists it: what createShape is asked for, so the kind's minimum size still
// applies, and the fill of the template style.
struct TemplateShape {
    std::string_view kind;
    std::string_view text;
    double x, y, w, h;
    std::string_view fill;
};

// A connector between two shapes of the list, counted from 1 as the rows are numbered.
struct TemplateConnector {
    int from, to;
    std::string_view label = {};
};

struct DiagramTemplate {
    std::string_view id;
    std::string_view name;  // also the page's name and, with ".tavrin", the started file's name
    std::string_view description;
    std::span<const TemplateShape> shapes;
    std::string_view connectorKind;
    std::span<const TemplateConnector> connectors;
};

// The four templates, in the order the dialog lists them.
std::span<const DiagramTemplate> diagramTemplates();
const DiagramTemplate* findTemplate(std::string_view id);

// A new document of the template, with fresh ids: one page named after the template, its shapes
// first and then its connectors, all in the page's one layer.
DocumentPtr buildTemplate(const DiagramTemplate& t);

// What a document started from the template is called until it is saved.
std::string templateFileName(const DiagramTemplate& t);

}  // namespace tavrin
