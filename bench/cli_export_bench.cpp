// The command line's export of a page, split into its steps, on the generated pages of 500 and
// 2,000 shapes (the page grown to hold them): the SVG text; the PNG as the program makes it for
// pages this large, drawn and compressed a band of rows at a time, each band from only the
// elements that reach it; the same picture the way ordinary pages go, librsvg drawing the whole
// image (reading the SVG included) and then our PNG writer; and the whole vector PDF. The figures
// of the program as a script runs it, and the largest pages, come from cli_export_bench.mjs.
// Drawing and encoding run on every core, so their CPU column is the whole process's, every
// thread counted: on a shared machine it is the steadier figure of the two.
// Targets: 2,000 shapes to PNG under 0.5 s from the command line; PDF within 1.3 times the PNG.

#include <benchmark/benchmark.h>

#include <map>

#include "bench/bench_document.hpp"
#include "cli/svg_render.hpp"
#include "geometry/page_svg.hpp"
#include "model/queries.hpp"

namespace {

using namespace tavrin;

// The export's SVG bytes of the generated page, made once per size.
const std::string& exportSvg(std::size_t shapes) {
    static std::map<std::size_t, std::string> made;
    auto [at, fresh] = made.try_emplace(shapes);
    if (fresh) at->second = svgBytes(pageToSvg(*currentPage(*bench::benchDocument(shapes)), SvgOptions{.padding = 32}));
    return at->second;
}

void reportFailure(benchmark::State& state, const std::string& message) { state.SkipWithError(message.c_str()); }

void BM_CliExportSvgText(benchmark::State& state) {
    const DocumentPtr doc = bench::benchDocument(static_cast<std::size_t>(state.range(0)));
    const Page& page = *currentPage(*doc);
    for (auto _ : state) benchmark::DoNotOptimize(svgBytes(pageToSvg(page, SvgOptions{.padding = 32})));
}
BENCHMARK(BM_CliExportSvgText)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_CliExportPngInBands(benchmark::State& state) {
    const DocumentPtr doc = bench::benchDocument(static_cast<std::size_t>(state.range(0)));
    const PageSvgText svg = pageToSvgWithSpans(*currentPage(*doc), SvgOptions{.padding = 32});
    std::size_t bytes = 0;
    for (auto _ : state) {
        const Result<std::string> png = cli::pageSvgToPng(svg);
        if (!png.ok()) return reportFailure(state, png.message());
        bytes = png.value().size();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_CliExportPngInBands)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_CliExportPngDraw(benchmark::State& state) {
    const std::string& svg = exportSvg(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const Result<cli::Surface> image = cli::drawSvgImage(svg, 2);
        if (!image.ok()) return reportFailure(state, image.message());
    }
}
BENCHMARK(BM_CliExportPngDraw)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_CliExportPngEncode(benchmark::State& state) {
    const Result<cli::Surface> image = cli::drawSvgImage(exportSvg(static_cast<std::size_t>(state.range(0))), 2);
    if (!image.ok()) return reportFailure(state, image.message());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const Result<std::string> png = cli::encodePng(image.value().get());
        if (!png.ok()) return reportFailure(state, png.message());
        bytes = png.value().size();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_CliExportPngEncode)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_CliExportPdf(benchmark::State& state) {
    const std::string& svg = exportSvg(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const Result<std::string> pdf = cli::svgToPdf(svg);
        if (!pdf.ok()) return reportFailure(state, pdf.message());
        bytes = pdf.value().size();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_CliExportPdf)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
