// The core as the page sees it: one embind module, loaded by build/wasm/tavrin-core.js.
//
// For the page's authors:
//   const core = await createTavrinCore({ wasmBinary });     // Node: pass the .wasm bytes
//   const r = core.parseDiagramBytes(uint8Array, false);     // plain JSON file (BOM dropped)
//   const r = core.parseDiagramBytes(entryBytes, true);      // document.json from an archive
//   const r = core.parseDiagramJson(text);
//   if (!r.ok) showStatus(r.message); else { const doc = r.document; ... doc.delete(); }
//   doc.json()       pretty JSON text as held (what `tavrin-cli normalize` prints)
//   doc.saveJson()   pretty JSON text stamped for saving (the document.json of a save)
//   doc.compactJson()
//   doc.jsonBytes(), doc.saveJsonBytes()   the same texts as UTF-8 bytes (Uint8Array), ready for
//                    the ZIP library; crossing the boundary as bytes is several times faster than
//                    as a string
//   Pass bytes rather than text where there are bytes: parseDiagramBytes copies a Uint8Array in
//   one step, where a string is converted character by character.
//   doc.pageSvg(index, padding, crop)   a page (counted from 0; -1 for the current page) as
//                    SVG text, the same text `tavrin-cli svg` prints
//   core.numberText(x)   the one number format of files and SVG
//   core.readLimits()    { maxDocumentTextBytes, tooLarge, notADiagram }: the reader's bound on a
//                    document's text and its two refusal sentences, for the page's ZIP step
//   core.exportFileName(fileName, "png" | "svg" | "pdf")   what an exported page is called
//   core.preparePrint(svg)   { orientation: "portrait" | "landscape", pageRule, sheetSvg }: the
//                    page rule of the print page style and the SVG as the print sheet holds it
// A Diagram is a handle to an immutable document; call delete() when done with it.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "app/js_bytes.hpp"
#include "export/export_names.hpp"
#include "export/print_prep.hpp"
#include "geometry/page_svg.hpp"
#include "model/diagram_reader.hpp"
#include "model/json_writer.hpp"
#include "model/number_text.hpp"
#include "model/queries.hpp"
#include "model/read_limits.hpp"

namespace {

using namespace tavrin;
using emscripten::val;

class Diagram {
public:
    explicit Diagram(DocumentPtr doc) : doc_(std::move(doc)) {}
    std::string json() const { return documentJson(*doc_); }
    std::string compactJson() const { return documentJson(*doc_, JsonLayout::Compact); }
    std::string saveJson() const { return documentJson(stampedForSave(*doc_)); }
    std::size_t pageCount() const { return doc_->pages.size(); }
    std::string currentPageId() const { return doc_->currentPageId; }
    val jsonBytes() const { return bytesToJs(documentJson(*doc_)); }
    val saveJsonBytes() const { return bytesToJs(documentJson(stampedForSave(*doc_))); }
    std::string pageSvg(int index, double padding, bool crop) const {
        const PagePtr& page = index < 0 || static_cast<std::size_t>(index) >= doc_->pages.size()
                                  ? currentPage(*doc_)
                                  : doc_->pages[static_cast<std::size_t>(index)];
        return pageToSvg(*page, {.padding = padding, .cropToContent = crop});
    }

private:
    DocumentPtr doc_;
};

val toJs(Result<DocumentPtr> r) {
    val out = val::object();
    out.set("ok", r.ok());
    if (r.ok()) out.set("document", Diagram(std::move(r).value()));
    else out.set("message", r.message());
    return out;
}

val parseJson(const val& text) { return toJs(parseDiagramJson(textFromJs(text))); }

// bytes is a Uint8Array, copied into the module's memory in one step.
val parseBytes(val bytes, bool fromArchive) {
    return toJs(parseDiagramBytes(bytesFromJs(bytes), fromArchive ? ByteOrderMark::Keep : ByteOrderMark::Remove));
}

std::string appVersion() { return std::string(APP_VERSION); }

std::string exportName(const val& fileName, const val& extension) {
    return exportFileName(textFromJs(fileName), textFromJs(extension));
}

val preparePrint(const val& svg) {
    const std::string text = textFromJs(svg);
    const PrintOrientation orientation = printOrientation(text);
    val o = val::object();
    o.set("orientation", std::string(orientationWord(orientation)));
    o.set("pageRule", printPageRule(orientation));
    o.set("sheetSvg", svgForPrint(text));
    return o;
}

val readLimits() {
    val o = val::object();
    o.set("maxDocumentTextBytes", static_cast<double>(kMaxDocumentTextBytes));
    o.set("tooLarge", std::string(kTooLarge));
    o.set("notADiagram", std::string(kNotADiagram));
    return o;
}

}  // namespace

EMSCRIPTEN_BINDINGS(tavrin_core) {
    emscripten::class_<Diagram>("Diagram")
        .function("json", &Diagram::json)
        .function("compactJson", &Diagram::compactJson)
        .function("saveJson", &Diagram::saveJson)
        .function("pageCount", &Diagram::pageCount)
        .function("currentPageId", &Diagram::currentPageId)
        .function("pageSvg", &Diagram::pageSvg)
        .function("jsonBytes", &Diagram::jsonBytes)
        .function("saveJsonBytes", &Diagram::saveJsonBytes);
    emscripten::function("parseDiagramJson", &parseJson);
    emscripten::function("parseDiagramBytes", &parseBytes);
    emscripten::function("numberText", &numberText);
    emscripten::function("appVersion", &appVersion);
    emscripten::function("readLimits", &readLimits);
    emscripten::function("exportFileName", &exportName);
    emscripten::function("preparePrint", &preparePrint);
}
