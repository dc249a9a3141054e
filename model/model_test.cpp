// Ids, constructors, queries and pure updates of the document records.

#include <gtest/gtest.h>

#include <regex>

#include "model/constructors.hpp"
#include "model/ids.hpp"
#include "model/model_test_support.hpp"
#include "model/queries.hpp"
#include "model/updates.hpp"

namespace tavrin {
namespace {

using testing::connectorWithId;
using testing::layerOf;
using testing::pageOf;
using testing::shapeWithId;

// Extracts the base-36 counter from an id made of a prefix, an underscore, the counter and six
// random characters. For "s_1zabcdef" start is 2 and the length is 10 − 2 − 6 = 2, which gives
// "1z". It relies on the prefix holding no underscore, because find takes the first one.
std::string counterOf(const std::string& id) {
    // prefix "_" counter random6
    const std::size_t start = id.find('_') + 1;
    return id.substr(start, id.size() - start - 6);
}

// The three ids are taken back to back, so the counters are consecutive only if nothing else calls
// newId in between. An empty prefix is expected to come out as "n".
TEST(NewId, FormAndSharedCounter) {
    const std::string a = newId("s");
    const std::string b = newId("c");
    const std::string n = newId("");
    // The pattern needs at least seven characters after the underscore: one or more counter digits
    // and then the six random ones.
    EXPECT_TRUE(std::regex_match(a, std::regex("s_[0-9a-z]+[0-9a-z]{6}"))) << a;
    EXPECT_TRUE(std::regex_match(n, std::regex("n_[0-9a-z]+[0-9a-z]{6}"))) << n;
    // One counter for every prefix, increased by one per id, in base 36.
    const long ca = std::stol(counterOf(a), nullptr, 36);
    EXPECT_EQ(std::stol(counterOf(b), nullptr, 36), ca + 1);
    EXPECT_EQ(std::stol(counterOf(n), nullptr, 36), ca + 2);
    EXPECT_NE(counterOf(a), counterOf(b));
}

TEST(NewId, CounterIsLowerCaseBase36) {
    // Walk the counter past a digit boundary: "...z" is followed by "...10".
    std::string previous = counterOf(newId("g"));
    // Eighty ids take the last digit through its 36 values at least twice, so the 'z' to '0' carry
    // is checked whatever the starting counter is.
    for (int i = 0; i < 80; ++i) {
        const std::string next = counterOf(newId("g"));
        EXPECT_EQ(std::stol(next, nullptr, 36), std::stol(previous, nullptr, 36) + 1);
        EXPECT_TRUE(std::regex_match(next, std::regex("[0-9a-z]+")));
        // The digit must wrap to '0' only when the previous counter ended in 'z'. The numeric
        // check above already covers the carry into the next digit.
        if (previous.back() == 'z') EXPECT_EQ(next.back(), '0');
        previous = next;
    }
}

TEST(CreateShape, KindMinimumsAndDefaultTexts) {
    // Each case gives a requested size and text, and the size and text the constructor should
    // return. Diamond, note, cloud and ellipse are raised to a minimum, so note 80 x 48 becomes
    // 120 x 120 and ellipse 10 x 10 becomes 132 x 56. Rect, stadium and triangle keep what they
    // were given, even 5 x 5. An empty text takes the kind's default, while "x" is kept.
    const struct {
        const char* kind;
        double w, h;
        const char* text;
        double wantW, wantH;
        const char* wantText;
    } cases[] = {
        {"diamond", 140, 64, "", 140, 90, "Decision"},  // no size given: the defaults 140 x 64
        {"text", 140, 64, "", 140, 64, "Text"},
        {"note", 80, 48, "", 120, 120, "Note"},
        {"rect", 80, 48, "", 80, 48, ""},
        {"cloud", 140, 64, "", 160, 90, "Idea"},
        {"ellipse", 10, 10, "x", 132, 56, "x"},
        {"stadium", 200, 100, "", 200, 100, ""},
        {"triangle", 5, 5, "", 5, 5, ""},
    };
    for (const auto& c : cases) {
        // Every case places the shape at (10, 20), so the position is checked unchanged next to
        // the size that depends on the kind.
        const Shape s = createShape(c.kind, 10, 20, c.w, c.h, c.text);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.x, 10);
        EXPECT_EQ(s.y, 20);
        EXPECT_EQ(s.w, c.wantW) << c.kind;
        EXPECT_EQ(s.h, c.wantH) << c.kind;
        EXPECT_EQ(s.text, c.wantText) << c.kind;
        EXPECT_EQ(s.rotation, 0);
        EXPECT_FALSE(s.groupId.has_value());
        EXPECT_EQ(s.style.fill, "#eef3fb");
        // rfind with position 0 can only match at the very start, so this checks that the id
        // begins with "s_".
        EXPECT_EQ(s.id.rfind("s_", 0), 0u);
    }
    // Called without a size or text, the diamond must match the first case, which passes the
    // default 140 x 64 explicitly.
    const Shape d = createShape("diamond", 10, 20);
    EXPECT_EQ(d.w, 140);
    EXPECT_EQ(d.h, 90);
}

TEST(CreateRecords, DefaultsOfConnectorLayerPageDocument) {
    const Connector c = createConnector("a", "b");
    EXPECT_EQ(c.kind, "elbow");
    EXPECT_EQ(c.from.shapeId, "a");
    EXPECT_EQ(c.to.port, "auto");
    EXPECT_EQ(c.startArrow, "none");
    EXPECT_EQ(c.endArrow, "arrow");
    EXPECT_EQ(c.label, "");
    EXPECT_EQ(c.style.fontSize, 12);
    EXPECT_EQ(c.id.rfind("c_", 0), 0u);

    // createDocument builds one page holding one empty layer and points currentPageId at that
    // page. The optional argument names that first page.
    const Document d = createDocument();
    EXPECT_EQ(d.format, "tavrin");
    EXPECT_EQ(d.version, 1);
    // The document carries the build's APP_VERSION, the same value that saving stamps.
    EXPECT_EQ(d.appVersion, APP_VERSION);
    ASSERT_EQ(d.pages.size(), 1u);
    const Page& p = *d.pages[0];
    EXPECT_EQ(d.currentPageId, p.id);
    EXPECT_EQ(p.id.rfind("p_", 0), 0u);
    EXPECT_EQ(p.name, "Page 1");
    EXPECT_EQ(p.width, 1600);
    EXPECT_EQ(p.height, 1100);
    EXPECT_EQ(p.background, "#f7f4ee");
    EXPECT_EQ(p.grid.size, 16);
    EXPECT_TRUE(p.grid.visible);
    EXPECT_TRUE(p.grid.snap);
    EXPECT_TRUE(p.guides);
    ASSERT_EQ(p.layers.size(), 1u);
    EXPECT_EQ(p.layers[0]->name, "Layer 1");
    EXPECT_TRUE(p.layers[0]->visible);
    EXPECT_FALSE(p.layers[0]->locked);
    EXPECT_TRUE(p.layers[0]->objects.empty());
    EXPECT_EQ(createDocument("Plan").pages[0]->name, "Plan");
}

TEST(Queries, CurrentPageFallsBackToFirst) {
    Document d = createDocument();
    // share turns the page value into the pointer type that pages holds.
    d.pages.push_back(share(createPage("Page 2")));
    d.currentPageId = d.pages[1]->id;
    EXPECT_EQ(currentPage(d), d.pages[1]);
    // currentPage looks the page up by currentPageId. An id that matches no page yields the first
    // page, not null.
    d.currentPageId = "nope";
    EXPECT_EQ(currentPage(d), d.pages[0]);
}

TEST(Queries, ObjectsInLayerOrderAndVisibility) {
    // There are three layers: a plain one, a hidden one, and a visible but locked one. Each mixes
    // shapes and connectors, so both order and filtering can be told apart.
    const PagePtr page = pageOf({
        layerOf({shareObject(shapeWithId("a")), shareObject(connectorWithId("c1", "a", "b"))}),
        layerOf({shareObject(shapeWithId("hidden"))}, /*visible=*/false),
        layerOf({shareObject(shapeWithId("b")), shareObject(connectorWithId("c2", "b", "a"))}, true, /*locked=*/true),
    });
    // The queries return two element types. Generic object pointers need objectId to give their
    // id, while typed pointers have an id member. if constexpr picks the right access at compile
    // time.
    auto ids = [](const auto& list) {
        std::vector<std::string> out;
        for (const auto& o : list) {
            if constexpr (std::is_same_v<std::decay_t<decltype(o)>, ObjectPtr>) out.push_back(objectId(*o));
            else out.push_back(o->id);
        }
        return out;
    };
    using V = std::vector<std::string>;
    // allObjects walks the layers bottom to top and keeps each layer's own order, hidden layers
    // included.
    EXPECT_EQ(ids(allObjects(*page)), (V{"a", "c1", "hidden", "b", "c2"}));
    // visibleObjects drops the hidden layer but keeps the locked one, so locking does not hide
    // objects.
    EXPECT_EQ(ids(visibleObjects(*page)), (V{"a", "c1", "b", "c2"}));
    EXPECT_EQ(ids(pageShapes(*page)), (V{"a", "hidden", "b"}));
    // With the second argument, pageShapes skips hidden layers the way visibleObjects does.
    EXPECT_EQ(ids(pageShapes(*page, true)), (V{"a", "b"}));
    EXPECT_EQ(ids(pageConnectors(*page)), (V{"c1", "c2"}));
}

TEST(Queries, ContentBounds) {
    // The cases show the rule. Left and top come from the shapes minus a margin of 40, while right
    // and bottom reach at least the page's 1600 x 1100 edge. A shape at 100,100 of size 50 gives
    // left 60 and right max(190, 1600) = 1600, so the width is 1540. A shape at 1700,1200 of size
    // 100 gives right 1840, so the width is 1840 − 1660 = 180. With no visible shape the page
    // rectangle is returned.
    const struct {
        std::vector<Rect> shapes;
        bool visible;
        Rect want;
    } cases[] = {
        {{}, true, {0, 0, 1600, 1100}},
        {{{100, 100, 50, 50}}, false, {0, 0, 1600, 1100}},  // hidden shapes do not count
        {{{100, 100, 50, 50}}, true, {60, 60, 1540, 1040}},
        {{{1700, 1200, 100, 100}}, true, {1660, 1160, 180, 180}},
        {{{-50, 10, 20, 20}, {300, 2000, 10, 10}}, true, {-90, -30, 1690, 2080}},
    };
    for (const auto& c : cases) {
        std::vector<ObjectPtr> objects;
        int n = 0;
        // The ids s0, s1 and so on keep the shapes distinct. All shapes of a case share one layer,
        // whose visibility is the case's flag.
        for (const Rect& r : c.shapes)
            objects.push_back(shareObject(shapeWithId("s" + std::to_string(n++), r.x, r.y, r.w, r.h)));
        const PagePtr page = pageOf({layerOf(objects, c.visible)});
        EXPECT_EQ(contentBounds(*page), c.want);
    }
    const PagePtr one = pageOf({layerOf({shareObject(shapeWithId("a", 100, 100, 50, 50))})});
    // With a margin of 0 the shape's corner 100,100 becomes the origin and the far edges stay at
    // the page's, which gives 1500 x 1000.
    EXPECT_EQ(contentBounds(*one, 0), (Rect{100, 100, 1500, 1000}));
    // The center is the corner plus half the size: 10 + 30/2 = 25 and 20 + 40/2 = 40.
    EXPECT_EQ(shapeCenter(Rect{10, 20, 30, 40}), (Point{25, 40}));
}

TEST(Updates, AddObjectChoosesTheTargetLayer) {
    const ObjectPtr s = shareObject(shapeWithId("new"));
    // Without a layer id, the object goes to the first layer that is visible and not locked, and
    // to layer 0 when there is none. With an id it goes to that layer even if it is locked. An
    // unknown id leaves the page as it was.
    const struct {
        const char* name;
        std::vector<std::pair<bool, bool>> layers;  // visible, locked
        std::optional<std::string> layerId;
        int wantLayer;  // -1: not added
    } cases[] = {
        {"first usable layer", {{true, true}, {false, false}, {true, false}}, std::nullopt, 2},
        {"only locked or hidden: the first", {{true, true}, {false, false}}, std::nullopt, 0},
        {"named layer, even locked", {{true, false}, {true, true}}, "L1", 1},
        {"unknown layer id adds nothing", {{true, false}}, "nope", -1},
    };
    for (const auto& c : cases) {
        std::vector<LayerPtr> layers;
        // Each layer starts with one shape and gets the id L0, L1 and so on. A case can therefore
        // name a layer, and the added object ends up second on it.
        for (std::size_t i = 0; i < c.layers.size(); ++i)
            layers.push_back(layerOf({shareObject(shapeWithId("old" + std::to_string(i)))}, c.layers[i].first,
                                     c.layers[i].second, "L" + std::to_string(i)));
        const PagePtr page = pageOf(layers);
        const PagePtr next = addObject(page, s, c.layerId);
        if (c.wantLayer < 0) {
            // An update that changes nothing returns the very same page object, compared by
            // pointer.
            EXPECT_EQ(next, page) << c.name;
            continue;
        }
        for (std::size_t i = 0; i < layers.size(); ++i) {
            if (static_cast<int>(i) == c.wantLayer) {
                ASSERT_EQ(next->layers[i]->objects.size(), 2u) << c.name;
                EXPECT_EQ(next->layers[i]->objects.back(), s) << c.name;  // on top
            } else {
                EXPECT_EQ(next->layers[i], page->layers[i]) << c.name;  // untouched layers are shared
            }
        }
        // The old page's chosen layer still has one object, which shows that addObject copied that
        // layer instead of editing it.
        EXPECT_EQ(page->layers[c.wantLayer]->objects.size(), 1u) << "input unchanged";
    }
}

TEST(Updates, AddObjectsKeepsOrderAcrossChunks) {
    PagePtr page = pageOf({layerOf({})});
    std::vector<ObjectPtr> many;
    // The test expects 200 objects to reach past the list's first storage chunk. Comparing each
    // slot by pointer checks both the order and the identity of the added objects.
    for (int i = 0; i < 200; ++i) many.push_back(shareObject(shapeWithId("s" + std::to_string(i))));
    page = addObjects(page, many);
    ASSERT_EQ(page->layers[0]->objects.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(page->layers[0]->objects[i], many[i]);
}

TEST(Updates, ReplaceObjectsAndShapes) {
    const ObjectPtr a = shareObject(shapeWithId("a"));
    const ObjectPtr c = shareObject(connectorWithId("c", "a", "b"));
    // Shape a sits alone on layer 0, and connector c and shape b sit on layer 1, so a change to a
    // must leave layer 1 shared.
    const PagePtr page = pageOf({layerOf({a}), layerOf({c, shareObject(shapeWithId("b"))})});

    Shape moved = shapeWithId("a", 300, 300);
    Shape later = shapeWithId("a", 500, 500);
    // Two replacements with the same id are passed in one call.
    const PagePtr next = replaceObjects(page, {shareObject(moved), shareObject(later)});
    EXPECT_EQ(asShape(*next->layers[0]->objects[0])->x, 500);  // the later duplicate wins
    EXPECT_EQ(next->layers[1], page->layers[1]);               // untouched layer shared
    EXPECT_EQ(asShape(*a)->x, 0);                              // input unchanged

    // An id that is not on the page changes nothing, and nothing is added.
    EXPECT_EQ(replaceObjects(page, {shareObject(shapeWithId("zzz"))}), page);

    // replaceShapes leaves a connector with a matching id alone.
    Shape impostor = shapeWithId("c");
    // replaceShapes matches only shapes, so a shape with connector c's id is ignored and the page
    // comes back unchanged. replaceObjects matches any kind of object and does replace the
    // connector.
    EXPECT_EQ(replaceShapes(page, {shareObject(impostor)}), page);
    EXPECT_NE(replaceObjects(page, {shareObject(impostor)}), page);

    // Many replacements at once on a long layer (several storage chunks).
    std::vector<ObjectPtr> objects, moves;
    for (int i = 0; i < 300; ++i) objects.push_back(shareObject(shapeWithId("s" + std::to_string(i))));
    // Every seventh shape, s0, s7 up to s294, moves to x = i. That is 43 replacements in one call.
    for (int i = 0; i < 300; i += 7) moves.push_back(shareObject(shapeWithId("s" + std::to_string(i), i, i)));
    const PagePtr big = pageOf({layerOf(objects)});
    const PagePtr bigNext = replaceShapes(big, moves);
    for (int i = 0; i < 300; ++i) {
        const Shape* s = asShape(*bigNext->layers[0]->objects[i]);
        EXPECT_EQ(s->id, "s" + std::to_string(i));
        // Shapes that were not moved keep shapeWithId's default x of 0.
        EXPECT_EQ(s->x, i % 7 == 0 ? i : 0);
    }
}

TEST(Updates, DeleteObjectsTakesAttachedConnectorsEverywhere) {
    // Connectors ab and bc sit on a hidden layer and ca on a locked one. Deletion therefore has to
    // reach connectors whatever the state of their layer.
    const PagePtr page = pageOf({
        layerOf({shareObject(shapeWithId("a")), shareObject(shapeWithId("b"))}),
        layerOf({shareObject(connectorWithId("ab", "a", "b")), shareObject(connectorWithId("bc", "b", "c"))},
                /*visible=*/false),
        layerOf({shareObject(shapeWithId("c")), shareObject(connectorWithId("ca", "c", "a"))}, true, /*locked=*/true),
    });
    auto remaining = [](const PagePtr& p) {
        std::vector<std::string> out;
        for (const ObjectPtr& o : allObjects(*p)) out.push_back(objectId(*o));
        return out;
    };
    using V = std::vector<std::string>;
    // Deleting shape a also removes ab and ca, because each has an end at a. bc stays, since it
    // joins b and c.
    EXPECT_EQ(remaining(deleteObjects(page, {"a"})), (V{"b", "bc", "c"}));
    // Deleting a connector removes no shape.
    EXPECT_EQ(remaining(deleteObjects(page, {"ab"})), (V{"a", "b", "bc", "c", "ca"}));
    // With all three shapes gone, every connector has lost an end, so the page is left empty.
    EXPECT_EQ(remaining(deleteObjects(page, {"a", "b", "c"})), V{});
    // An id that belongs to no object returns the same page pointer.
    EXPECT_EQ(deleteObjects(page, {"nothing"}), page);
    EXPECT_EQ(remaining(page).size(), 6u);  // input unchanged
}

TEST(Updates, ReplacePage) {
    const DocumentPtr doc = testing::documentOf({pageOf({layerOf({})}), pageOf({layerOf({})})});
    // The copy keeps page 1's id, and replacePage finds the page to swap by that id.
    Page renamed = *doc->pages[1];
    renamed.name = "Renamed";
    const DocumentPtr next = replacePage(doc, share(renamed));
    EXPECT_EQ(next->pages[1]->name, "Renamed");
    EXPECT_EQ(next->pages[0], doc->pages[0]);
    // pageOf builds pages with createPage's default name, so the original still reads "Page 1".
    EXPECT_EQ(doc->pages[1]->name, "Page 1");
    Page stranger = createPage("Other");
    // A page whose id matches no page of the document leaves the document unchanged, by pointer.
    EXPECT_EQ(replacePage(doc, share(stranger)), doc);
}

}  // namespace
}  // namespace tavrin
