// The templates and the stencil palette as the page sees them, in the same module as
// core_bindings.cpp. The page draws the palette from these and copies no rule of its own.
//
// For the page's authors:
//   core.templates()      [{ id, name, description }] in the dialog's order
//   core.stencilGroups()  ["Flowchart", "Org", "Office"]: the palette's headings in order
//   core.stencils()       [{ id, label, kind, group, preview }] in the palette's order; preview
//                         is the kind's outline as SVG path text at the preview size, 24 by 16
//   editor.startTemplate(id) and editor.pickStencil(id) are in editor_bindings.cpp.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "geometry/shape_outline.hpp"
#include "templates/stencils.hpp"
#include "templates/templates.hpp"

namespace {

using namespace tavrin;
using emscripten::val;

val templateList() {
    val out = val::array();
    std::size_t i = 0;
    for (const DiagramTemplate& t : diagramTemplates()) {
        val o = val::object();
        o.set("id", std::string(t.id));
        o.set("name", std::string(t.name));
        o.set("description", std::string(t.description));
        out.set(i++, o);
    }
    return out;
}

val stencilGroupList() {
    val out = val::array();
    for (std::size_t i = 0; i < STENCIL_GROUPS.size(); ++i) out.set(i, std::string(STENCIL_GROUPS[i]));
    return out;
}

val stencilList() {
    val out = val::array();
    std::size_t i = 0;
    for (const Stencil& s : stencils()) {
        val o = val::object();
        o.set("id", std::string(s.id));
        o.set("label", std::string(s.label));
        o.set("kind", std::string(s.kind));
        o.set("group", std::string(s.group));
        o.set("preview", shapeOutline(s.kind, kStencilPreviewWidth, kStencilPreviewHeight));
        out.set(i++, o);
    }
    return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(tavrin_templates) {
    emscripten::function("templates", &templateList);
    emscripten::function("stencilGroups", &stencilGroupList);
    emscripten::function("stencils", &stencilList);
}
