// One pointer move of a drag on the generated 10,000-shape page, as the editor handles it:
// snapping against every other visible shape, the unrecorded commit and the change report. Once
// with one shape moving, once with a group of 200. Target: under 0.5 ms for one shape.

#include <benchmark/benchmark.h>

#include "bench/bench_document.hpp"
#include "editor/editor.hpp"
#include "model/queries.hpp"
#include "model/updates.hpp"

namespace {

using namespace tavrin;

// The topmost shape of the page (the last shape of the last layer): a press at its centre picks
// it. With groupSize > 1 it and the shapes before it on its layer form one group, so the press
// picks them all.
Point prepare(Editor& editor, std::size_t groupSize) {
    DocumentPtr doc = bench::benchDocument(10000);
    const PagePtr page = currentPage(*doc);
    const Layer& top = *page->layers.back();
    std::vector<const Shape*> shapes;
    for (const ObjectPtr& o : top.objects)
        if (const Shape* s = asShape(*o)) shapes.push_back(s);
    const Shape& target = *shapes.back();
    if (groupSize > 1) {
        std::vector<ObjectPtr> grouped;
        for (std::size_t i = shapes.size() - groupSize; i < shapes.size(); ++i) {
            Shape s = *shapes[i];
            s.groupId = "g_bench";
            grouped.push_back(shareObject(std::move(s)));
        }
        doc = replacePage(doc, replaceShapes(page, grouped));
    }
    editor.startDocument(doc, "bench.tavrin", std::nullopt);
    const EditorState& s = editor.state();
    const Point centre = shapeCenter(target);
    return {centre.x * s.zoom + s.pan.x, centre.y * s.zoom + s.pan.y};
}

void dragStep(benchmark::State& state, std::size_t groupSize) {
    Editor editor;
    const Point press = prepare(editor, groupSize);
    editor.pointerDown(press, 0, false);
    if (editor.state().selection.size() != groupSize) state.SkipWithError("the press did not pick the shapes");
    double dx = 0;
    std::size_t reported = 0;
    for (auto _ : state) {
        dx = dx > 300 ? 0 : dx + 3.7;
        const ChangeReport r = editor.pointerMove({press.x + dx, press.y + dx / 2});
        reported += r.objects.size();
    }
    editor.pointerUp({press.x + dx, press.y + dx / 2}, false);
    state.counters["moving"] = static_cast<double>(groupSize);
    state.counters["objects_reported"] = static_cast<double>(reported) / static_cast<double>(state.iterations());
}

void BM_DragStepOneShapeOf10000(benchmark::State& state) { dragStep(state, 1); }
BENCHMARK(BM_DragStepOneShapeOf10000)->Unit(benchmark::kMicrosecond);

void BM_DragStep200ShapesOf10000(benchmark::State& state) { dragStep(state, 200); }
BENCHMARK(BM_DragStep200ShapesOf10000)->Unit(benchmark::kMicrosecond);

// What the page then asks for: the fragments of the reported objects.
void BM_FragmentsAfterDragStep(benchmark::State& state) {
    Editor editor;
    const Point press = prepare(editor, 1);
    editor.pointerDown(press, 0, false);
    const ChangeReport r = editor.pointerMove({press.x + 20, press.y + 10});
    for (auto _ : state) benchmark::DoNotOptimize(editor.fragments(r.objects));
    state.counters["objects"] = static_cast<double>(r.objects.size());
}
BENCHMARK(BM_FragmentsAfterDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace

// A Shift-marquee over the whole generated page: each release toggles every shape, alternately
// taking them all out of the selection and putting them all back. Target: linear in the number
// of shapes (the toggle was quadratic: 257 ms at 10,000 shapes, 567 ms at 20,000).
void BM_ShiftMarqueeOverAllShapes(benchmark::State& state) {
    Editor editor;
    editor.startDocument(bench::benchDocument(static_cast<std::size_t>(state.range(0))), "bench.tavrin", std::nullopt);
    const EditorState& s = editor.state();
    const auto screen = [&](double x, double y) { return Point{x * s.zoom + s.pan.x, y * s.zoom + s.pan.y}; };
    const Point from = screen(-1e6, -1e6), to = screen(1e6, 1e6);  // far beyond the generated page
    const auto marquee = [&](bool shift) {
        editor.pointerDown(from, 0, shift);
        editor.pointerMove(to);
        editor.pointerUp(to, shift);
    };
    marquee(false);  // everything selected to start with
    const std::size_t shapes = pageShapes(*currentPage(*s.document), true).size();
    if (s.selection.size() != shapes) state.SkipWithError("the marquee did not reach every shape");
    for (auto _ : state) marquee(true);
    state.counters["shapes"] = static_cast<double>(shapes);
}
BENCHMARK(BM_ShiftMarqueeOverAllShapes)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
