// The document model's costs on generated diagrams of 1,000 and 10,000 shapes (each with as many
// connectors): reading the JSON text into records, writing it, a whole save, one drag step and
// one recorded commit, and the heap that 80 undo steps hold.
//
// Timings are medians of five repetitions; `make bench` writes them as JSON as well, and
// bench/node_json_bench.mjs puts them beside Node's own JSON.parse, JSON.stringify and zlib on
// the same text.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <map>
#include <string>
#include <vector>

#include "bench/bench_document.hpp"
#include "model/diagram_reader.hpp"
#include "model/edit_history.hpp"
#include "model/json_writer.hpp"
#include "model/native/diagram_archive.hpp"
#include "model/queries.hpp"
#include "model/updates.hpp"

namespace {

using namespace tavrin;

// Generated once per size and shared by every benchmark of that size.
const std::string& textOf(std::size_t shapes) {
    static std::map<std::size_t, std::string> texts;
    auto it = texts.find(shapes);
    if (it == texts.end()) it = texts.emplace(shapes, bench::benchDocumentText(shapes)).first;
    return it->second;
}

const DocumentPtr& documentOf(std::size_t shapes) {
    static std::map<std::size_t, DocumentPtr> docs;
    auto it = docs.find(shapes);
    if (it == docs.end()) it = docs.emplace(shapes, bench::benchDocument(shapes)).first;
    return it->second;
}

std::size_t shapeCount(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

// Bytes of heap in use: small blocks in the arenas plus the large ones malloc maps on its own.
double heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// The shapes of the page, which the move benchmarks walk through one after another.
std::vector<ObjectPtr> shapesOf(const Document& doc) {
    std::vector<ObjectPtr> shapes;
    for (const ObjectPtr& o : allObjects(*currentPage(doc)))
        if (isShape(*o)) shapes.push_back(o);
    return shapes;
}

// One step of a drag, as the editor commits it: the shape at its new place, the page with it
// replaced, the document with that page. shapes[k] is updated to the moved record.
DocumentPtr moveOneShape(const DocumentPtr& doc, std::vector<ObjectPtr>& shapes, std::size_t k, double dx) {
    Shape moved = *asShape(*shapes[k]);
    moved.x += dx;
    shapes[k] = shareObject(std::move(moved));
    return replacePage(doc, replaceShapes(currentPage(*doc), {shapes[k]}));
}

// parseDiagramJson: strict JSON parse and normalisation into records. Freeing the result is left
// out of the timing, as JSON.parse's garbage is collected outside its own time.
void Read(benchmark::State& state) {
    const std::string& text = textOf(shapeCount(state));
    for (auto _ : state) {
        Result<DocumentPtr> doc = parseDiagramJson(text);
        if (!doc.ok()) state.SkipWithError(doc.message().c_str());
        state.PauseTiming();
        { Result<DocumentPtr> done = std::move(doc); }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

// documentJson: the pretty text a file holds.
void WriteJson(benchmark::State& state) {
    const DocumentPtr& doc = documentOf(shapeCount(state));
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = documentJson(*doc);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["text_bytes"] = static_cast<double>(size);
}

// serializeDiagram: the JSON text and the DEFLATE-compressed archive around it.
void Save(benchmark::State& state) {
    const DocumentPtr& doc = documentOf(shapeCount(state));
    std::size_t size = 0;
    for (auto _ : state) {
        Result<std::string> bytes = serializeDiagram(*doc, 1'700'000'000);
        if (!bytes.ok()) state.SkipWithError(bytes.message().c_str());
        size = bytes.value().size();
        benchmark::DoNotOptimize(bytes.value().data());
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}

// One intermediate step of a drag: moving one shape, not recorded.
void Move(benchmark::State& state) {
    DocumentPtr doc = documentOf(shapeCount(state));
    std::vector<ObjectPtr> shapes = shapesOf(*doc);
    const std::size_t stride = shapes.size() / 97 + 1;  // visit shapes all over the page
    std::size_t k = 0;
    for (auto _ : state) {
        k = (k + stride) % shapes.size();
        doc = moveOneShape(doc, shapes, k, 16);
        benchmark::DoNotOptimize(doc.get());
    }
}

// The end of a drag: moving one shape and recording the step in the history, which is kept
// full (80 steps) as in a long editing session.
void MoveAndRecord(benchmark::State& state) {
    DocumentPtr doc = documentOf(shapeCount(state));
    std::vector<ObjectPtr> shapes = shapesOf(*doc);
    const std::size_t stride = shapes.size() / 97 + 1;
    EditHistory history;
    std::size_t k = 0;
    bool recorded = true;
    for (auto _ : state) {
        k = (k + stride) % shapes.size();
        DocumentPtr next = moveOneShape(doc, shapes, k, 16);
        recorded = history.record(doc, next) && recorded;
        doc = std::move(next);
    }
    if (!recorded) state.SkipWithError("a move was not recorded");
    state.counters["undo_steps"] = static_cast<double>(history.undoCount());
}

// The heap that 80 recorded single-shape edits add to a document, beside the heap of one more
// copy of the document (the same text read again). Measured once; the figures are the counters.
void History80Steps(benchmark::State& state) {
    const std::size_t n = shapeCount(state);
    const std::string& text = textOf(n);
    for (auto _ : state) {
        Result<DocumentPtr> read = parseDiagramJson(text);
        if (!read.ok()) {
            state.SkipWithError(read.message().c_str());
            break;
        }
        DocumentPtr doc = std::move(read).value();
        std::vector<ObjectPtr> shapes = shapesOf(*doc);

        const double beforeHistory = heapInUse();
        EditHistory history;
        for (std::size_t step = 0; step < EditHistory::kLimit; ++step) {
            // Each step edits a different shape, spread over the page, so no two steps share
            // the chunk of the object list they change.
            const std::size_t k = step * shapes.size() / EditHistory::kLimit;
            DocumentPtr next = moveOneShape(doc, shapes, k, 8);
            if (!history.record(doc, next)) state.SkipWithError("an edit was not recorded");
            doc = std::move(next);
        }
        // shapes stays alive: it was counted before the history, and the records it points to
        // are the ones the newest document holds anyway.
        const double historyBytes = heapInUse() - beforeHistory;

        const double beforeCopy = heapInUse();
        Result<DocumentPtr> copy = parseDiagramJson(text);
        const double copyBytes = heapInUse() - beforeCopy;
        benchmark::DoNotOptimize(copy.value().get());

        state.counters["history_80_bytes"] = historyBytes;
        state.counters["per_step_bytes"] = historyBytes / EditHistory::kLimit;
        state.counters["doc_copy_bytes"] = copyBytes;
        state.counters["history_per_copy"] = historyBytes / copyBytes;
        state.counters["undo_steps"] = static_cast<double>(history.undoCount());
    }
}

constexpr int kRepetitions = 5;

void sizes(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(10000); }

BENCHMARK(Read)->Apply(sizes)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->DisplayAggregatesOnly(true);
BENCHMARK(WriteJson)
    ->Apply(sizes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK(Save)->Apply(sizes)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->DisplayAggregatesOnly(true);
BENCHMARK(Move)->Apply(sizes)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->DisplayAggregatesOnly(true);
BENCHMARK(MoveAndRecord)
    ->Apply(sizes)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK(History80Steps)->Apply(sizes)->Iterations(1);

}  // namespace
