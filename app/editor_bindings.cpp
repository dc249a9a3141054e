// The editor as the page drives it, in the same module as core_bindings.cpp.
//
// For the page's authors:
//   const editor = new core.Editor(storedZoom);          // delete() it with the window
//   Input, one call per event, screen points relative to the canvas element (CSS pixels):
//     editor.pointerDown(x, y, button, shift)   editor.pointerMove(x, y)
//     editor.pointerUp(x, y, shift)   (pointer cancel too)   editor.doubleClick(x, y)
//     editor.wheel(x, y, deltaX, deltaY, ctrlOrMeta)
//     editor.keyDown({key, code, ctrl, meta, shift, alt, targetIsTextField}, repeat, hostPresent)
//     editor.keyUp(key)
//     editor.runCommand(menuId)     editor.contextMenuChoice(entryId)
//     editor.editText(text)         editor.endEditing()
//     editor.formatShapes(field, value)      text | fill | stroke | lineWidth | fontSize | bold | italic
//     editor.formatConnectors(field, value)  label | kind | endArrow
//     editor.layerAction(action, layerId, value)   visible | locked | name | up | down | add
//     editor.renamePage(pageId, typed)       editor.deletePage()
//     editor.setTool(name)          editor.setShapeKind(kind)
//     editor.setViewport(width, height)   editor.showPage(pageId)
//     editor.pickStencil(id)        arms the canvas with a stencil of the palette
//     editor.startTemplate(id)      starts an unsaved document from a template, named after it;
//                                   null for an unknown id (nothing changes)
//     editor.newDocument()          editor.openJson(text, fileName, filePath | null)
//     editor.openBytes(bytes, fromArchive, fileName, filePath | null)   a file's bytes (plain JSON,
//                    or the document.json of an archive with fromArchive true): faster than text
//     editor.markSaved(fileName, filePath | null, writtenRevision | null)
//     editor.reloadBytes(bytes, fromArchive)   the open file read again after a change on disk:
//                    {ok, message?, report?}; one undo returns to the document before it
//     editor.documentRevision()                 counts the document's changes; a save passes the
//                                               count it wrote to markSaved
//   Each input call returns a report:
//     { pageAction, suppressDefault, document, pageChanged, orderChanged, objects: [ids],
//       selection, view, tool, dirty, file, editing, guides, aids, history }
//   pageAction names a command the page runs itself (file-save, file-open, ...); when
//   suppressDefault is true the page calls event.preventDefault(). After pageChanged or
//   orderChanged redraw from editor.scene(x, y, w, h) (the visible page rectangle; w < 0 for
//   all); otherwise replace the elements of editor.fragments(report.objects) (an empty markup
//   removes the element), and when aids is true put editor.aids() on top. Every fragment is
//   {id, markup, x, y, w, h}: the box holds all it draws, for leaving out what is off screen.
//   editor.state(): { tool, shapeKind, connectorKind, activeStencil, zoom, pan: {x, y}, dirty,
//     fileName, filePath, selection, editingId, currentPageId, canUndo, canRedo, pendingSource,
//     spaceMode, gesture }
//   editor.panels(): what the panels show: { pages: [{id, name}], currentPageId, canDeletePage,
//     layers: [{id, name, visible, locked, canMoveUp, canMoveDown}] (bottom first), shapeCount,
//     connectorCount, firstShape: {text, fill, stroke, strokeWidth, fontSize, fontWeight,
//     fontStyle, bold, italic} | null,
//     firstConnector: {label, kind, endArrow} | null } (first selected, in document order)
//   editor.editingShape(): the shape edited in place, {id, x, y, w, h, text, fontSize,
//     fontFamily, color, align}, or null
//   editor.contextMenu(): [{ id, label, hint, enabled }] ("" id: a separator)
//   editor.commandState(id): { enabled, active } of a command for the state as it is, or null
//   core.commands(): the command table: [{ id, label, tooltip, owner: "core" | "page",
//     accelerator, keys: [chord] }]
//   core.contextMenuPosition(x, y, menuWidth, menuHeight, windowWidth, windowHeight): {x, y}
//   editor.documentJson() / editor.saveJson(): the pretty JSON text as held / stamped for saving;
//   editor.saveJsonBytes(): the latter as UTF-8 bytes, ready for the ZIP library.
//   editor.pageSvg(padding, crop): the current page as standalone SVG text, the one source of
//   every export and of printing; editor.pageSvgBytes(padding, crop): the same as the UTF-8
//   bytes of an SVG file.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <unordered_set>

#include "app/js_bytes.hpp"
#include "editor/command_table.hpp"
#include "editor/context_menu.hpp"
#include "editor/editor.hpp"
#include "editor/panel_edits.hpp"
#include "geometry/page_svg.hpp"
#include "model/constructors.hpp"
#include "model/diagram_reader.hpp"
#include "model/json_writer.hpp"
#include "model/queries.hpp"
#include "templates/templates.hpp"

namespace {

using namespace tavrin;
using emscripten::val;

val strings(const std::vector<std::string>& list) {
    val out = val::array();
    for (std::size_t i = 0; i < list.size(); ++i) out.set(i, list[i]);
    return out;
}

val optionalText(const std::optional<std::string>& v) { return v ? val(*v) : val::null(); }

// A file path from the page: a string, or anything else (null) for none.
std::optional<std::string> optionalTextFromJs(const val& v) {
    if (!v.isString()) return std::nullopt;
    return textFromJs(v);
}

val report(const ChangeReport& r) {
    val o = val::object();
    o.set("pageAction", r.pageAction);
    o.set("suppressDefault", r.suppressDefault);
    o.set("document", r.document);
    o.set("pageChanged", r.pageChanged);
    o.set("orderChanged", r.orderChanged);
    o.set("objects", strings(r.objects));
    o.set("selection", r.selection);
    o.set("view", r.view);
    o.set("tool", r.tool);
    o.set("dirty", r.dirty);
    o.set("file", r.file);
    o.set("editing", r.editing);
    o.set("guides", r.guides);
    o.set("aids", r.aids);
    o.set("history", r.history);
    return o;
}

val fragmentList(const std::vector<CanvasFragment>& list) {
    val out = val::array();
    for (std::size_t i = 0; i < list.size(); ++i) {
        val f = val::object();
        f.set("id", list[i].id);
        f.set("markup", list[i].markup);
        f.set("x", list[i].bounds.x);
        f.set("y", list[i].bounds.y);
        f.set("w", list[i].bounds.w);
        f.set("h", list[i].bounds.h);
        out.set(i, f);
    }
    return out;
}

std::string gestureName(const Gesture& g) {
    switch (g.index()) {
        case 1: return "pan";
        case 2: return "draw";
        case 3: return "connect";
        case 4: return "resize";
        case 5: return "move";
        case 6: return "rubber";
        default: return "";
    }
}

class JsEditor {
public:
    explicit JsEditor(double zoom) : editor_(zoom) {}

    val pointerDown(double x, double y, int button, bool shift) {
        return report(editor_.pointerDown({x, y}, button, shift));
    }
    val pointerMove(double x, double y) { return report(editor_.pointerMove({x, y})); }
    val pointerUp(double x, double y, bool shift) { return report(editor_.pointerUp({x, y}, shift)); }
    val doubleClick(double x, double y) { return report(editor_.doubleClick({x, y})); }
    val wheel(double x, double y, double dx, double dy, bool ctrlOrMeta) {
        return report(editor_.wheel({x, y}, dx, dy, ctrlOrMeta));
    }
    val keyDown(val e, bool repeat, bool hostPresent) {
        KeyEvent k;
        k.key = textFromJs(e["key"]);
        k.ctrl = e["ctrl"].as<bool>();
        k.meta = e["meta"].as<bool>();
        k.shift = e["shift"].as<bool>();
        k.alt = e["alt"].as<bool>();
        k.targetIsTextField = e["targetIsTextField"].as<bool>();
        if (e["code"].isString()) k.code = textFromJs(e["code"]);
        return report(editor_.keyDown(k, repeat, hostPresent));
    }
    // Every text argument arrives as a JavaScript value and goes through textFromJs.
    val keyUp(const val& key) { return report(editor_.keyUp(textFromJs(key))); }
    val runCommand(const val& id) { return report(editor_.runCommand(textFromJs(id))); }
    val contextMenuChoice(const val& id) { return report(editor_.contextMenuChoice(textFromJs(id))); }
    val editText(const val& text) { return report(editor_.editText(textFromJs(text))); }
    val formatShapes(const val& field, const val& value) {
        return report(editor_.formatShapes(textFromJs(field), textFromJs(value)));
    }
    val formatConnectors(const val& field, const val& value) {
        return report(editor_.formatConnectors(textFromJs(field), textFromJs(value)));
    }
    val layerAction(const val& action, const val& layerId, const val& value) {
        return report(editor_.layerAction(textFromJs(action), textFromJs(layerId), textFromJs(value)));
    }
    val renamePage(const val& pageId, const val& typed) {
        return report(editor_.renamePage(textFromJs(pageId), textFromJs(typed)));
    }
    val deletePage() { return report(editor_.deletePage()); }
    val endEditing() { return report(editor_.endEditing()); }
    val setTool(const val& name) {
        const std::optional<Tool> tool = toolFromName(textFromJs(name));
        return report(tool ? editor_.setTool(*tool) : ChangeReport{});
    }
    val setShapeKind(const val& kind) { return report(editor_.setShapeKind(textFromJs(kind))); }
    val pickStencil(const val& id) { return report(editor_.pickStencil(textFromJs(id))); }
    val startTemplate(const val& id) {
        const DiagramTemplate* t = findTemplate(textFromJs(id));
        if (!t) return val::null();
        return report(
            editor_.startDocument(buildTemplate(*t), templateFileName(*t), std::nullopt, DocumentOrigin::Started));
    }
    val setViewport(double w, double h) { return report(editor_.setViewport(w, h)); }
    val showPage(const val& id) { return report(editor_.showPage(textFromJs(id))); }
    // A started document is not in a file yet: it counts as unsaved.
    val newDocument() {
        return report(editor_.startDocument(share(createDocument()), std::string(kUntitledName), std::nullopt,
                                            DocumentOrigin::Started));
    }
    // Opens a document from its JSON text or a file's bytes; a refusal leaves the open document
    // untouched.
    val openJson(const val& text, const val& fileName, const val& filePath) {
        return open(parseDiagramJson(textFromJs(text)), fileName, filePath);
    }
    val openBytes(const val& bytes, bool fromArchive, const val& fileName, const val& filePath) {
        return open(parseDiagramBytes(bytesFromJs(bytes), fromArchive ? ByteOrderMark::Keep : ByteOrderMark::Remove),
                    fileName, filePath);
    }
    val open(Result<DocumentPtr> read, const val& fileName, const val& filePath) {
        val out = val::object();
        out.set("ok", read.ok());
        if (!read.ok()) {
            out.set("message", read.message());
            return out;
        }
        out.set("report", report(editor_.startDocument(std::move(read).value(), textFromJs(fileName),
                                                       optionalTextFromJs(filePath))));
        return out;
    }
    val reloadBytes(const val& bytes, bool fromArchive) {
        Result<DocumentPtr> read =
            parseDiagramBytes(bytesFromJs(bytes), fromArchive ? ByteOrderMark::Keep : ByteOrderMark::Remove);
        val out = val::object();
        out.set("ok", read.ok());
        if (!read.ok()) {
            out.set("message", read.message());
            return out;
        }
        out.set("report", report(editor_.reloadDocument(std::move(read).value())));
        return out;
    }
    val markSaved(const val& fileName, const val& filePath, const val& writtenRevision) {
        std::optional<std::uint64_t> revision;
        if (writtenRevision.isNumber()) revision = static_cast<std::uint64_t>(writtenRevision.as<double>());
        return report(editor_.markSaved(textFromJs(fileName), optionalTextFromJs(filePath), revision));
    }
    double documentRevision() const { return static_cast<double>(editor_.documentRevision()); }

    val state() const {
        const EditorState& s = editor_.state();
        val o = val::object();
        o.set("tool", std::string(toolName(s.tool)));
        o.set("shapeKind", s.shapeKind);
        o.set("connectorKind", s.connectorKind);
        o.set("activeStencil", optionalText(s.activeStencil));
        o.set("zoom", s.zoom);
        val pan = val::object();
        pan.set("x", s.pan.x);
        pan.set("y", s.pan.y);
        o.set("pan", pan);
        o.set("dirty", s.dirty);
        o.set("fileName", s.fileName);
        o.set("filePath", optionalText(s.filePath));
        o.set("selection", strings(s.selection));
        o.set("editingId", optionalText(s.editingId));
        o.set("currentPageId", currentPage(*s.document)->id);
        o.set("canUndo", s.history.undoCount() > 0);
        o.set("canRedo", s.history.redoCount() > 0);
        o.set("pendingSource", optionalText(s.pendingSource));
        o.set("spaceMode", s.spaceMode);
        o.set("gesture", gestureName(s.gesture));
        return o;
    }

    val panels() const {
        const EditorState& s = editor_.state();
        const PagePtr& page = currentPage(*s.document);
        val o = val::object();
        val pages = val::array();
        for (std::size_t i = 0; i < s.document->pages.size(); ++i) {
            val p = val::object();
            p.set("id", s.document->pages[i]->id);
            p.set("name", s.document->pages[i]->name);
            pages.set(i, p);
        }
        o.set("pages", pages);
        o.set("currentPageId", page->id);
        o.set("canDeletePage", canDeletePage(*s.document));
        val layers = val::array();
        for (std::size_t i = 0; i < page->layers.size(); ++i) {
            const Layer& l = *page->layers[i];
            val layer = val::object();
            layer.set("id", l.id);
            layer.set("name", l.name);
            layer.set("visible", l.visible);
            layer.set("locked", l.locked);
            layer.set("canMoveUp", canMoveLayer(*page, i, +1));
            layer.set("canMoveDown", canMoveLayer(*page, i, -1));
            layers.set(i, layer);
        }
        o.set("layers", layers);
        const Shape* firstShape = nullptr;
        const Connector* firstConnector = nullptr;
        int shapes = 0, connectors = 0;
        for (const DiagramObject* obj : editor_.selectedObjects()) {
            if (const Shape* sh = asShape(*obj)) {
                if (!firstShape) firstShape = sh;
                ++shapes;
            } else if (const Connector* c = asConnector(*obj)) {
                if (!firstConnector) firstConnector = c;
                ++connectors;
            }
        }
        o.set("shapeCount", shapes);
        o.set("connectorCount", connectors);
        if (firstShape) {
            val f = val::object();
            f.set("text", firstShape->text);
            f.set("fill", firstShape->style.fill);
            f.set("stroke", firstShape->style.stroke);
            f.set("strokeWidth", firstShape->style.strokeWidth);
            f.set("fontSize", firstShape->style.fontSize);
            f.set("fontWeight", firstShape->style.fontWeight);
            f.set("fontStyle", firstShape->style.fontStyle);
            f.set("bold", isBold(firstShape->style));
            f.set("italic", isItalic(firstShape->style));
            o.set("firstShape", f);
        } else {
            o.set("firstShape", val::null());
        }
        if (firstConnector) {
            val f = val::object();
            f.set("label", firstConnector->label);
            f.set("kind", firstConnector->kind);
            f.set("endArrow", firstConnector->endArrow);
            o.set("firstConnector", f);
        } else {
            o.set("firstConnector", val::null());
        }
        return o;
    }

    val editingShape() const {
        const EditorState& s = editor_.state();
        if (!s.editingId) return val::null();
        for (const Shape* sh : pageShapes(*currentPage(*s.document))) {
            if (sh->id != *s.editingId) continue;
            val o = val::object();
            o.set("id", sh->id);
            o.set("x", sh->x);
            o.set("y", sh->y);
            o.set("w", sh->w);
            o.set("h", sh->h);
            o.set("text", sh->text);
            o.set("fontSize", sh->style.fontSize);
            o.set("fontFamily", sh->style.fontFamily);
            o.set("color", sh->style.color);
            o.set("align", sh->style.align);
            return o;
        }
        return val::null();
    }

    // The scene, or with w >= 0 only the objects whose drawing meets that rectangle.
    val scene(double x, double y, double w, double h) const {
        const CanvasScene sc = editor_.scene(w >= 0 ? std::optional<Rect>(Rect{x, y, w, h}) : std::nullopt);
        val o = val::object();
        o.set("paper", sc.paper);
        o.set("grid", sc.grid);
        o.set("connectors", fragmentList(sc.connectors));
        o.set("shapes", fragmentList(sc.shapes));
        o.set("aids", sc.aids);
        return o;
    }
    val fragments(val ids) const {
        std::vector<std::string> list;
        const unsigned n = ids["length"].as<unsigned>();
        for (unsigned i = 0; i < n; ++i) list.push_back(textFromJs(ids[i]));
        return fragmentList(editor_.fragments(list));
    }
    std::string aids() const { return editor_.aids(); }
    val contextMenu() const {
        val out = val::array();
        std::size_t i = 0;
        for (const ContextMenuEntry& e : contextMenuEntries(editor_.state())) {
            val entry = val::object();
            entry.set("id", std::string(e.id));
            entry.set("label", std::string(e.label));
            entry.set("hint", std::string(e.hint));
            entry.set("enabled", e.enabled);
            out.set(i++, entry);
        }
        return out;
    }
    // A command's enabled and active states for the state as it is; null for an unknown id.
    val commandState(const val& id) const {
        const CommandSpec* c = findCommand(textFromJs(id));
        if (!c) return val::null();
        val o = val::object();
        o.set("enabled", commandEnabled(*c, editor_.state()));
        o.set("active", commandActive(*c, editor_.state()));
        return o;
    }
    std::string documentJson() const { return tavrin::documentJson(*editor_.state().document); }
    std::string saveJson() const { return tavrin::documentJson(stampedForSave(*editor_.state().document)); }
    val saveJsonBytes() const { return bytesToJs(tavrin::documentJson(stampedForSave(*editor_.state().document))); }
    std::string pageSvg(double padding, bool crop) const {
        return pageToSvg(*currentPage(*editor_.state().document), {.padding = padding, .cropToContent = crop});
    }
    val pageSvgBytes(double padding, bool crop) const { return bytesToJs(svgBytes(pageSvg(padding, crop))); }

private:
    Editor editor_;
};

// The command table as the page needs it: labels and tooltips for its controls, owners, and the
// keys for showing them.
val commandList() {
    val out = val::array();
    std::size_t i = 0;
    for (const CommandSpec& c : commandTable()) {
        val o = val::object();
        o.set("id", std::string(c.id));
        o.set("label", std::string(c.label));
        o.set("tooltip", std::string(c.tooltip));
        o.set("owner", std::string(c.owner == CommandOwner::Core ? "core" : "page"));
        o.set("accelerator", std::string(c.accelerator));
        val keys = val::array();
        for (std::size_t k = 0; k < c.keys.size(); ++k) keys.set(k, std::string(c.keys[k].chord));
        o.set("keys", keys);
        out.set(i++, o);
    }
    return out;
}

val menuPosition(double x, double y, double w, double h, double windowW, double windowH) {
    const Point p = contextMenuPosition({x, y}, w, h, windowW, windowH);
    val o = val::object();
    o.set("x", p.x);
    o.set("y", p.y);
    return o;
}

}  // namespace

EMSCRIPTEN_BINDINGS(tavrin_editor) {
    emscripten::class_<JsEditor>("Editor")
        .constructor<double>()
        .function("pointerDown", &JsEditor::pointerDown)
        .function("pointerMove", &JsEditor::pointerMove)
        .function("pointerUp", &JsEditor::pointerUp)
        .function("doubleClick", &JsEditor::doubleClick)
        .function("wheel", &JsEditor::wheel)
        .function("keyDown", &JsEditor::keyDown)
        .function("keyUp", &JsEditor::keyUp)
        .function("runCommand", &JsEditor::runCommand)
        .function("contextMenuChoice", &JsEditor::contextMenuChoice)
        .function("editText", &JsEditor::editText)
        .function("formatShapes", &JsEditor::formatShapes)
        .function("formatConnectors", &JsEditor::formatConnectors)
        .function("layerAction", &JsEditor::layerAction)
        .function("renamePage", &JsEditor::renamePage)
        .function("deletePage", &JsEditor::deletePage)
        .function("endEditing", &JsEditor::endEditing)
        .function("setTool", &JsEditor::setTool)
        .function("setShapeKind", &JsEditor::setShapeKind)
        .function("pickStencil", &JsEditor::pickStencil)
        .function("startTemplate", &JsEditor::startTemplate)
        .function("setViewport", &JsEditor::setViewport)
        .function("showPage", &JsEditor::showPage)
        .function("newDocument", &JsEditor::newDocument)
        .function("openJson", &JsEditor::openJson)
        .function("openBytes", &JsEditor::openBytes)
        .function("markSaved", &JsEditor::markSaved)
        .function("reloadBytes", &JsEditor::reloadBytes)
        .function("documentRevision", &JsEditor::documentRevision)
        .function("state", &JsEditor::state)
        .function("scene", &JsEditor::scene)
        .function("panels", &JsEditor::panels)
        .function("editingShape", &JsEditor::editingShape)
        .function("fragments", &JsEditor::fragments)
        .function("aids", &JsEditor::aids)
        .function("contextMenu", &JsEditor::contextMenu)
        .function("commandState", &JsEditor::commandState)
        .function("documentJson", &JsEditor::documentJson)
        .function("saveJson", &JsEditor::saveJson)
        .function("saveJsonBytes", &JsEditor::saveJsonBytes)
        .function("pageSvg", &JsEditor::pageSvg)
        .function("pageSvgBytes", &JsEditor::pageSvgBytes);
    emscripten::function("contextMenuPosition", &menuPosition);
    emscripten::function("commands", &commandList);
}
