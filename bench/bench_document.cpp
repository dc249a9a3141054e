/*
 * Builds a benchmark document that comes out the same for a given shape count, because one
 * splitmix64 stream seeded from that count drives every choice and also the IdMaker's suffixes.
 * Shapes sit on a grid of cells 220 by 150 units, and each shape is followed by one connector that
 * starts from it. The first three quarters of the pairs go on one layer and the rest on a second.
 * All draws come from that single shared stream in a fixed order, so adding, removing or
 * reordering any draw changes every value after it.
 */
#include "bench/bench_document.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/constructors.hpp"
#include "model/ids.hpp"
#include "model/json_writer.hpp"

namespace tavrin::bench {
namespace {

// splitmix64: tiny, fixed, and the same everywhere, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        // The state moves by a fixed step and a copy of it is mixed, so the output depends only on
        // the seed and how many calls came before.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in [0, n).
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    // True once in n draws on average.
    bool oneIn(std::size_t n) { return below(n) == 0; }

private:
    std::uint64_t state_;
};

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Ids shaped like newId's (prefix, counter, six random characters), but reproducible.
class IdMaker {
public:
    explicit IdMaker(Random& random) : random_(random) {}
    // The counter is incremented before use and shared by every prefix, so counter values never
    // repeat across shapes, connectors, layers and pages.
    std::string operator()(std::string_view prefix) {
        std::string id(prefix);
        id += '_';
        id += base36(++counter_);
        // The index stays below 36, so it never reaches the string's terminating null.
        for (int i = 0; i < 6; ++i) id += kDigits[random_.below(36)];
        return id;
    }

private:
    Random& random_;
    std::uint64_t counter_ = 0;
};

struct Palette {
    std::string_view fill, stroke, color;
};
constexpr std::array<Palette, 5> kPalettes = {{
    {"#eef3fb", "#16397a", "#12233f"},
    {"#fff4e0", "#a65f00", "#3d2500"},
    {"#e8f7ee", "#1d7a46", "#0f3320"},
    {"#fde8ec", "#a3123a", "#40101c"},
    {"#ffffff", "#333333", "#111111"},
}};

// Texts as users type them: plain words, line breaks, quotes and backslashes that the writer
// escapes, and non-ASCII text that it writes as UTF-8.
std::string shapeText(Random& random, std::size_t i) {
    const std::string n = std::to_string(i + 1);
    switch (random.below(10)) {
        case 0: return "Step " + n;
        case 1: return "Review\nstage " + n;
        case 2: return "Größe prüfen " + n;
        case 3: return "数据流 " + n;
        case 4: return "Say \"go\" at " + n;
        case 5: return "";  // the kind's default text, or none
        case 6: return "Path C:\\temp\\" + n;
        case 7: return "Ship \xF0\x9F\x9A\x80 " + n;
        case 8: return "Check inputs,\nthen hand over\nto team " + n;
        default: return "Task " + n;
    }
}

Shape makeShape(Random& random, IdMaker& ids, std::size_t i, std::size_t columns) {
    constexpr std::array<double, 4> widths = {140, 160, 120, 180};
    constexpr std::array<double, 4> heights = {64, 80, 56, 90};
    const std::string_view kind = SHAPE_KINDS[random.below(SHAPE_KINDS.size())];
    // Example with 4 columns: i = 5 is column 1, row 1, giving cellX 260 and cellY 190.
    const double cellX = 40 + static_cast<double>(i % columns) * 220;
    const double cellY = 40 + static_cast<double>(i / columns) * 150;
    double x = cellX, y = cellY;
    // All three oneIn calls run every time, so the stream advances the same way whichever of them
    // hits; the 100/3 case overrides the half-unit nudge.
    if (random.oneIn(5)) x += 0.5;               // a nudge by half a unit
    if (random.oneIn(9)) x = cellX + 100.0 / 3;  // left by an even distribution
    if (random.oneIn(11)) y = cellY + 7.25;
    Shape s = createShape(kind, x, y, widths[random.below(widths.size())], heights[random.below(heights.size())],
                          shapeText(random, i));
    s.id = ids("s");
    // Each else branch draws only when the branch before it missed, so a shape uses one to three
    // draws here.
    if (random.oneIn(25)) s.rotation = 15;
    else if (random.oneIn(50)) s.rotation = -30;
    else if (random.oneIn(100)) s.rotation = 90;

    const Palette& p = kPalettes[random.below(kPalettes.size())];
    s.style.fill = std::string(p.fill);
    s.style.stroke = std::string(p.stroke);
    s.style.color = std::string(p.color);
    if (random.oneIn(8)) s.style.fontWeight = 700;
    if (random.oneIn(10)) s.style.fontStyle = "italic";
    if (random.oneIn(12)) s.style.align = "left";
    else if (random.oneIn(15)) s.style.align = "right";
    if (random.oneIn(6)) s.style.fontSize = 16;
    else if (random.oneIn(20)) s.style.fontSize = 11.5;
    if (random.oneIn(7)) s.style.strokeWidth = 2.5;
    else if (random.oneIn(20)) s.style.strokeWidth = 0.75;
    // The first three shapes of every 30 share one group id: i = 0 to 2 form one group, i = 30 to
    // 32 the next.
    if (i % 30 < 3) s.groupId = "g_" + base36(i / 30 + 1) + "grp0" + std::to_string(i / 30 % 10);
    return s;
}

Connector makeConnector(Random& random, IdMaker& ids, std::size_t i, const std::vector<std::string>& shapeIds) {
    const std::size_t n = shapeIds.size();
    // Usually the connector goes to the next shape, and the last one wraps round to the first. One
    // time in five the target is random and may be the start shape itself.
    const std::size_t to = random.oneIn(5) ? random.below(n) : (i + 1) % n;
    const std::size_t pick = random.below(20);
    // Of 20 picks, 0 to 11 give elbow, 12 to 16 straight and 17 to 19 curve.
    const std::string_view kind = pick < 12 ? "elbow" : pick < 17 ? "straight" : "curve";
    constexpr std::array<std::string_view, 4> sides = {"n", "e", "s", "w"};
    const std::string_view fromPort = random.oneIn(10) ? sides[random.below(4)] : "auto";
    const std::string_view toPort = random.oneIn(10) ? sides[random.below(4)] : "auto";
    Connector c = createConnector(shapeIds[i], shapeIds[to], kind, fromPort, toPort);
    c.id = ids("c");
    if (random.oneIn(12)) c.startArrow = "arrow";
    if (random.oneIn(20)) c.endArrow = "none";
    if (random.oneIn(6)) {
        constexpr std::array<std::string_view, 4> labels = {"yes", "no", "then", "on failure"};
        c.label = std::string(labels[random.below(labels.size())]);
    }
    if (random.oneIn(10)) {
        c.style.stroke = "#a3123a";
        c.style.strokeWidth = 2.5;
        c.style.fontSize = 11;
    }
    return c;
}

}  // namespace

DocumentPtr benchDocument(std::size_t shapes) {
    // Each shape count gets its own seed, so different sizes draw different streams.
    Random random(0x7A5121 + shapes);
    IdMaker ids(random);
    // Example with 500 shapes: sqrt(750) is about 27.4, giving 28 columns and (527 / 28) = 18
    // rows. With zero shapes columns is 0, so rows needs its own guard against dividing by it.
    const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(shapes) * 1.5)));
    const std::size_t rows = shapes == 0 ? 0 : (shapes + columns - 1) / columns;

    std::vector<Shape> shapeRecords;
    std::vector<std::string> shapeIds;
    shapeRecords.reserve(shapes);
    for (std::size_t i = 0; i < shapes; ++i) {
        // Every shape is made before any connector, because makeConnector may target any shape id.
        shapeRecords.push_back(makeShape(random, ids, i, columns));
        shapeIds.push_back(shapeRecords.back().id);
    }

    // Three quarters of the drawing on the first layer, the rest on a second; each connector
    // sits next to the shape it starts from, in the order a user would have drawn them.
    std::array<ObjectList::Builder, 2> layerObjects;
    for (std::size_t i = 0; i < shapes; ++i) {
        // The split uses integer division: with 500 shapes, indices below 375 go on the first
        // layer.
        auto& target = layerObjects[i < shapes * 3 / 4 ? 0 : 1];
        target.push_back(shareObject(std::move(shapeRecords[i])));
        target.push_back(shareObject(makeConnector(random, ids, i, shapeIds)));
    }

    Page page = createPage("Page 1");
    page.id = ids("p");
    // The 40-unit margin on each side plus 220 per column covers the grid, which is 6,240 for 28
    // columns. The page never shrinks below the default size.
    page.width = std::max(DEFAULT_PAGE_WIDTH, 80 + static_cast<double>(columns) * 220);
    page.height = std::max(DEFAULT_PAGE_HEIGHT, 80 + static_cast<double>(rows) * 150);
    // The layers createPage supplies are dropped and replaced by the two built here.
    page.layers.clear();
    const std::array<std::string_view, 2> layerNames = {"Layer 1", "Notes"};
    for (std::size_t l = 0; l < layerObjects.size(); ++l) {
        Layer layer = createLayer(layerNames[l]);
        layer.id = ids("l");
        layer.objects = std::move(layerObjects[l]).build();
        page.layers.push_back(share(std::move(layer)));
    }

    Document doc = createDocument();
    doc.currentPageId = page.id;
    doc.pages = {share(std::move(page))};
    return share(std::move(doc));
}

std::string benchDocumentText(std::size_t shapes) { return documentJson(*benchDocument(shapes)); }

}  // namespace tavrin::bench
