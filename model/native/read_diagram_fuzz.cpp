// libFuzzer target for readDiagram: any bytes, archive or plain JSON, must give a document or a
// message, never a crash, a hang or unbounded memory (ASan, UBSan and libFuzzer's limits watch
// for those). Beyond surviving, what the reader returns must be a valid document that keeps its
// meaning through every way the program writes it back:
//   - the pretty text of the document reads back to the same text and the same records;
//   - so does its compact text (the edit history's form);
//   - a saved archive reads back to the text of the document as stamped for saving.
// Any broken rule prints what differed and aborts, so libFuzzer keeps the input.
//
// Build and run: make fuzz FUZZ_SECONDS=600 (clang, -fsanitize=fuzzer,address,undefined).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/json_writer.hpp"
#include "model/native/diagram_archive.hpp"
#include "model/record_equality.hpp"

namespace {

using namespace tavrin;

[[noreturn]] void broken(std::string_view rule, std::string_view detail = {}) {
    std::fprintf(stderr, "read_diagram_fuzz: %.*s\n", static_cast<int>(rule.size()), rule.data());
    if (!detail.empty()) {
        // Long texts are cut: the start of where they differ is what helps.
        const std::size_t shown = detail.size() < 4000 ? detail.size() : 4000;
        std::fprintf(stderr, "%.*s\n", static_cast<int>(shown), detail.data());
    }
    std::abort();
}

// Where two texts first differ, with some context from each.
std::string difference(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const std::size_t from = i < 80 ? 0 : i - 80;
    return "first difference at byte " + std::to_string(i) + "\n--- first:\n" + std::string(a.substr(from, 240)) +
           "\n--- second:\n" + std::string(b.substr(from, 240));
}

// What every document the reader returns must satisfy, whatever the bytes were.
void checkValid(const Document& doc) {
    if (doc.format != "tavrin" || doc.version != 1) broken("format or version not set by the reader");
    if (doc.pages.empty()) broken("a document without pages");
    bool currentNamed = false;
    for (const PagePtr& page : doc.pages) {
        if (!page) broken("a null page");
        if (page->layers.empty()) broken("a page without layers");
        if (page->id == doc.currentPageId) currentNamed = true;
        for (const LayerPtr& layer : page->layers) {
            if (!layer) broken("a null layer");
            for (const ObjectPtr& object : layer->objects)
                if (!object) broken("a null object");
        }
    }
    if (!currentNamed) broken("currentPageId names no page", doc.currentPageId);
}

// text, read again, must give the document that produced expected.
void checkReadsBackTo(std::string_view what, std::string_view bytes, const std::string& expected,
                      const DocumentPtr& original) {
    Result<DocumentPtr> again = readDiagram(bytes);
    if (!again.ok()) broken(std::string(what) + ": refused on reading back", again.message());
    checkValid(*again.value());
    const std::string text = documentJson(*again.value());
    if (text != expected)
        broken(std::string(what) + ": a different text after reading back", difference(expected, text));
    if (original && !sameContent(original, again.value()))
        broken(std::string(what) + ": the same text but records that differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Result<DocumentPtr> read = readDiagram(bytes);
    if (!read.ok()) {
        if (read.message().empty()) broken("a refusal without a message");
        return 0;
    }
    const DocumentPtr& doc = read.value();
    if (!doc) broken("success without a document");
    checkValid(*doc);

    const std::string pretty = documentJson(*doc);
    checkReadsBackTo("pretty text", pretty, pretty, doc);
    checkReadsBackTo("compact text", documentJson(*doc, JsonLayout::Compact), pretty, doc);

    Result<std::string> saved = serializeDiagram(*doc, 1'700'000'000);
    if (!saved.ok()) broken("serializeDiagram failed", saved.message());
    checkReadsBackTo("saved archive", saved.value(), documentJson(stampedForSave(*doc)), nullptr);
    return 0;
}
