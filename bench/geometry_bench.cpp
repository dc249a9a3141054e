// Drawing costs on the generated 10,000-shape page: the page's SVG text beside the same
// document's JSON text (the target is at most twice the JSON), one move snapped against 10,000
// other shapes, and one object's canvas fragment (what a redraw during a drag rebuilds).

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_document.hpp"
#include "geometry/canvas_scene.hpp"
#include "geometry/page_svg.hpp"
#include "geometry/snapping.hpp"
#include "model/json_writer.hpp"
#include "model/queries.hpp"

namespace {

using namespace tavrin;

// The 10,000-shape document is built on the first call and kept in a function-local static. Its
// construction stays outside every timed loop, and every benchmark here shares the same document.
const DocumentPtr& bigDocument() {
    static const DocumentPtr doc = bench::benchDocument(10000);
    return doc;
}

void BM_PageToSvg(benchmark::State& state) {
    // The page is looked up once, before the loop, so only the SVG text is timed.
    const Page& page = *currentPage(*bigDocument());
    for (auto _ : state) benchmark::DoNotOptimize(pageToSvg(page));
}
BENCHMARK(BM_PageToSvg)->Unit(benchmark::kMillisecond);

void BM_DocumentJsonSamePage(benchmark::State& state) {
    // The whole document is written on each iteration, giving the JSON figure that BM_PageToSvg is
    // set beside.
    for (auto _ : state) benchmark::DoNotOptimize(documentJson(*bigDocument()));
}
BENCHMARK(BM_DocumentJsonSamePage)->Unit(benchmark::kMillisecond);

// Both texts timed in turn within each iteration, so the ratio is taken under the same load.
void BM_SvgOverJsonRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Page& page = *currentPage(*bigDocument());
    double svg = 0, json = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(pageToSvg(page));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(documentJson(*bigDocument()));
        const auto t2 = Clock::now();
        svg += std::chrono::duration<double>(t1 - t0).count();
        json += std::chrono::duration<double>(t2 - t1).count();
    }
    // The totals are turned into milliseconds per iteration: 0.5 s of SVG time over 10 iterations
    // gives 50 ms.
    state.counters["svg_ms"] = svg * 1000 / static_cast<double>(state.iterations());
    state.counters["json_ms"] = json * 1000 / static_cast<double>(state.iterations());
    // Both totals share the same iteration count, so the ratio of totals equals the ratio of the
    // per-iteration means.
    state.counters["svg_over_json"] = svg / json;
}
BENCHMARK(BM_SvgOverJsonRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SnapMoveAgainst10000(benchmark::State& state) {
    const std::vector<const Shape*> shapes = pageShapes(*currentPage(*bigDocument()), true);
    // The moving shape is the middle one in the page's list. Every other shape, compared by
    // pointer, becomes a snapping target.
    const std::vector<const Shape*> moving = {shapes[shapes.size() / 2]};
    std::vector<const Shape*> others;
    for (const Shape* s : shapes)
        if (s != moving[0]) others.push_back(s);
    double dx = 0;
    for (auto _ : state) {
        // dx grows by 0.37 on each iteration, so no two calls see the same offset.
        dx += 0.37;
        benchmark::DoNotOptimize(snapMove(moving, others, dx, 3, 16, true, true));
    }
    state.counters["others"] = static_cast<double>(others.size());
}
BENCHMARK(BM_SnapMoveAgainst10000)->Unit(benchmark::kMicrosecond);

void BM_CanvasShapeFragment(benchmark::State& state) {
    const std::vector<const Shape*> shapes = pageShapes(*currentPage(*bigDocument()), true);
    std::size_t i = 0;
    for (auto _ : state) {
        // The loop walks the shapes cyclically and alternates the second argument. With 10,000
        // shapes, i = 10,001 draws shape 1 with false.
        benchmark::DoNotOptimize(canvasShapeFragment(*shapes[i % shapes.size()], i % 2 == 0, false));
        ++i;
    }
}
BENCHMARK(BM_CanvasShapeFragment)->Unit(benchmark::kMicrosecond);

void BM_CanvasConnectorFragment(benchmark::State& state) {
    const Page& page = *currentPage(*bigDocument());
    const std::vector<const Shape*> shapes = pageShapes(page, true);
    const std::vector<const Connector*> connectors = pageConnectors(page, true);
    // The middle connector is taken, so the page must hold at least one connector.
    const Connector& c = *connectors[connectors.size() / 2];
    // The first and last shapes are only defaults. They are replaced by the shapes whose ids match
    // the connector's ends, so from and to always point at real shapes.
    const Shape* from = shapes.front();
    const Shape* to = shapes.back();
    for (const Shape* s : shapes) {
        if (s->id == c.from.shapeId) from = s;
        if (s->id == c.to.shapeId) to = s;
    }
    for (auto _ : state) benchmark::DoNotOptimize(canvasConnectorFragment(c, *from, *to, false));
}
BENCHMARK(BM_CanvasConnectorFragment)->Unit(benchmark::kMicrosecond);

}  // namespace
