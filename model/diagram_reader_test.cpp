#include "model/diagram_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/constructors.hpp"
#include "model/read_limits.hpp"
#include "model/record_equality.hpp"

namespace tavrin {
namespace {

// ---------------------------------------------------------------------------------------------
// Helpers: read a small JSON text, find the record under test, and print records field by field
// so that a failing row shows exactly which field went wrong.

DocumentPtr readOk(const std::string& json) {
    Result<DocumentPtr> r = parseDiagramJson(json);
    EXPECT_TRUE(r.ok()) << json << "\n  refused: " << r.message();
    if (!r.ok()) return nullptr;
    const DocumentPtr& d = r.value();
    EXPECT_EQ(d->format, "tavrin");
    EXPECT_EQ(d->version, 1);
    EXPECT_FALSE(d->pages.empty());
    for (const PagePtr& p : d->pages) EXPECT_FALSE(p->layers.empty());
    return d;
}

PagePtr readPageJson(const std::string& page) {
    const DocumentPtr d = readOk(R"({"pages":[)" + page + "]}");
    return d ? d->pages.at(0) : nullptr;
}

LayerPtr readLayerJson(const std::string& layer) {
    const PagePtr p = readPageJson(R"({"layers":[)" + layer + "]}");
    return p ? p->layers.at(0) : nullptr;
}

// The one object a layer holding just this element yields, or null when it is dropped.
ObjectPtr readObjectJson(const std::string& object) {
    const LayerPtr l = readLayerJson(R"({"objects":[)" + object + "]}");
    if (!l) return nullptr;
    EXPECT_LE(l->objects.size(), 1u) << object;
    return l->objects.empty() ? nullptr : l->objects[0];
}

bool isNewId(const std::string& id, char prefix) {
    // prefix, "_", a base-36 counter and six random characters
    return id.size() >= 9 && id[0] == prefix && id[1] == '_' &&
           id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz", 2) == std::string::npos;
}

std::string num(double v) {
    std::ostringstream o;
    o.precision(17);
    o << v;
    return o.str();
}

std::string describe(const ShapeStyle& s) {
    return "fill=" + s.fill + " stroke=" + s.stroke + " strokeWidth=" + num(s.strokeWidth) +
           " fontFamily=" + s.fontFamily + " fontSize=" + num(s.fontSize) + " fontWeight=" + num(s.fontWeight) +
           " fontStyle=" + s.fontStyle + " color=" + s.color + " align=" + s.align;
}

std::string describe(const ConnectorStyle& s) {
    return "stroke=" + s.stroke + " strokeWidth=" + num(s.strokeWidth) + " fontFamily=" + s.fontFamily +
           " fontSize=" + num(s.fontSize) + " color=" + s.color;
}

std::string describe(const Shape& s) {
    return "shape id=" + s.id + " kind=" + s.kind + " x=" + num(s.x) + " y=" + num(s.y) + " w=" + num(s.w) +
           " h=" + num(s.h) + " rotation=" + num(s.rotation) + " text=[" + s.text + "] " + describe(s.style) +
           " groupId=" + (s.groupId ? "[" + *s.groupId + "]" : "absent");
}

std::string describe(const Endpoint& e) { return e.shapeId + "/" + e.port; }

std::string describe(const Connector& c) {
    return "connector id=" + c.id + " kind=" + c.kind + " from=" + describe(c.from) + " to=" + describe(c.to) +
           " startArrow=" + c.startArrow + " endArrow=" + c.endArrow + " label=[" + c.label + "] " + describe(c.style);
}

std::string describe(const ObjectPtr& o) {
    if (!o) return "dropped";
    if (const Shape* s = asShape(*o)) return describe(*s);
    return describe(*asConnector(*o));
}

std::string describe(const Layer& l) {
    std::string s = "layer id=" + l.id + " name=[" + l.name + "] visible=" + (l.visible ? "true" : "false") +
                    " locked=" + (l.locked ? "true" : "false") + " objects=";
    for (const ObjectPtr& o : l.objects) s += objectId(*o) + ",";
    return s;
}

// Layers are shown by name: their ids may be new ones.
std::string describe(const Page& p) {
    std::string s = "page id=" + p.id + " name=[" + p.name + "] width=" + num(p.width) + " height=" + num(p.height) +
                    " background=[" + p.background + "] grid=" + num(p.grid.size) + "/" +
                    (p.grid.visible ? "visible" : "hidden") + "/" + (p.grid.snap ? "snap" : "nosnap") +
                    " guides=" + (p.guides ? "true" : "false") + " layers=";
    for (const LayerPtr& l : p.layers) s += l->name + ",";
    return s;
}

// A row of a field table: members added to a minimal record, and how the record read from them
// differs from the all-defaults one (nullptr: not at all, the members were defaulted).
template <class Record>
struct Row {
    std::string members;
    void (*change)(Record&);
};

// ---------------------------------------------------------------------------------------------
// Document

TEST(DiagramReader, DocumentFields) {
    const std::string app(APP_VERSION);
    const struct {
        std::string json;
        std::string appVersion;
        std::vector<std::string> pageIds;  // "*": a new page id
        std::size_t currentPage;           // index of the page currentPageId names
    } rows[] = {
        {"{}", app, {"*"}, 0},
        {"[]", app, {"*"}, 0},
        {" \n[ ]\t", app, {"*"}, 0},
        // an array's elements are not members: the document is empty however it looks inside
        {R"([{"pages":[{"id":"a"}],"appVersion":"9"}])", app, {"*"}, 0},
        {R"({"pages":{}})", app, {"*"}, 0},
        {R"({"pages":"p"})", app, {"*"}, 0},
        {R"({"pages":null})", app, {"*"}, 0},
        {R"({"pages":[]})", app, {"*"}, 0},
        {R"({"pages":[null,1,"x",[],true,{}]})", app, {"*", "*", "*", "*", "*", "*"}, 0},
        {R"({"pages":[{"id":"a"},{"id":"b"}]})", app, {"a", "b"}, 0},
        // currentPageId is kept only when it names a page that was read, wherever it stands
        {R"({"pages":[{"id":"a"},{"id":"b"}],"currentPageId":"b"})", app, {"a", "b"}, 1},
        {R"({"currentPageId":"b","pages":[{"id":"a"},{"id":"b"}]})", app, {"a", "b"}, 1},
        {R"({"pages":[{"id":"a"},{"id":"b"}],"currentPageId":"c"})", app, {"a", "b"}, 0},
        {R"({"pages":[{"id":"a"},{"id":"b"}],"currentPageId":"B"})", app, {"a", "b"}, 0},
        {R"({"pages":[{"id":"a"},{"id":"1"}],"currentPageId":1})", app, {"a", "1"}, 0},
        {R"({"pages":[{"id":"a"},{"id":""}],"currentPageId":""})", app, {"a", ""}, 1},
        {R"({"pages":[{"id":"a"},{"id":"b"}],"currentPageId":null})", app, {"a", "b"}, 0},
        {R"({"pages":[{"id":"a"},{"id":"b"}],"currentPageId":["b"]})", app, {"a", "b"}, 0},
        {R"({"currentPageId":"x"})", app, {"*"}, 0},
        // appVersion: any text, even empty
        {R"({"appVersion":"0.0.9"})", "0.0.9", {"*"}, 0},
        {R"({"appVersion":""})", "", {"*"}, 0},
        {R"({"appVersion":3})", app, {"*"}, 0},
        {R"({"appVersion":null})", app, {"*"}, 0},
        {R"({"appVersion":{"v":"1"}})", app, {"*"}, 0},
        // version is not looked at
        {R"({"version":7,"pages":[{"id":"a"}]})", app, {"a"}, 0},
        {R"({"version":"x","pages":[{"id":"a"}]})", app, {"a"}, 0},
        // a later duplicate wins, even when it is malformed
        {R"({"appVersion":"1.0","appVersion":3})", app, {"*"}, 0},
        {R"({"appVersion":3,"appVersion":"1.0"})", "1.0", {"*"}, 0},
        {R"({"pages":[{"id":"a"},{"id":"b"}],"pages":[{"id":"c"}],"currentPageId":"a"})", app, {"c"}, 0},
        {R"({"pages":[{"id":"a"}],"pages":5})", app, {"*"}, 0},
        {R"({"pages":[{"id":"a"},{"id":"b"}],"currentPageId":"b","currentPageId":"a"})", app, {"a", "b"}, 0},
        {R"({"pages":[{"id":"a"},{"id":"b"}],"currentPageId":"b","currentPageId":7})", app, {"a", "b"}, 0},
        // member names are compared after their escapes are decoded
        {R"({"p\u0061ges":[{"id":"a"},{"id":"b"}],"currentP\u0061geId":"b"})", app, {"a", "b"}, 1},
        // names not in the tables are dropped, and nothing inside them is read
        {R"({"meta":{"pages":[{"id":"z"}],"currentPageId":"z","appVersion":"9"},"pages":[{"id":"a"}]})", app, {"a"}, 0},
        {R"({"Pages":[{"id":"z"}],"pages ":[{"id":"y"}]})", app, {"*"}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        const DocumentPtr d = readOk(row.json);
        if (!d) continue;
        EXPECT_EQ(d->appVersion, row.appVersion);
        ASSERT_EQ(d->pages.size(), row.pageIds.size());
        std::set<std::string> newIds;
        for (std::size_t i = 0; i < row.pageIds.size(); ++i) {
            const Page& p = *d->pages[i];
            if (row.pageIds[i] == "*") {
                EXPECT_TRUE(isNewId(p.id, 'p')) << p.id;
                newIds.insert(p.id);
            } else {
                EXPECT_EQ(p.id, row.pageIds[i]);
            }
        }
        EXPECT_EQ(newIds.size(), static_cast<std::size_t>(std::count(row.pageIds.begin(), row.pageIds.end(), "*")))
            << "new page ids must differ";
        EXPECT_EQ(d->currentPageId, d->pages.at(row.currentPage)->id);
    }
}

TEST(DiagramReader, EmptyDocumentIsOneDefaultPage) {
    for (const char* json : {"{}", "[]"}) {
        SCOPED_TRACE(json);
        const DocumentPtr d = readOk(json);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->appVersion, APP_VERSION);
        ASSERT_EQ(d->pages.size(), 1u);
        const Page& p = *d->pages[0];
        EXPECT_TRUE(isNewId(p.id, 'p')) << p.id;
        EXPECT_EQ(d->currentPageId, p.id);
        EXPECT_EQ(describe(p), "page id=" + p.id +
                                   " name=[Page 1] width=1600 height=1100 background=[#f7f4ee] "
                                   "grid=16/visible/snap guides=true layers=Layer 1,");
        const Layer& l = *p.layers.at(0);
        EXPECT_TRUE(isNewId(l.id, 'l')) << l.id;
        EXPECT_EQ(describe(l), "layer id=" + l.id + " name=[Layer 1] visible=true locked=false objects=");
    }
}

TEST(DiagramReader, FormatRule) {
    const struct {
        const char* member;  // the "format" member, or nothing
        bool accepted;
    } rows[] = {
        {"", true},
        {R"("format":"tavrin",)", true},
        // values that count as absent
        {R"("format":"",)", true},
        {R"("format":false,)", true},
        {R"("format":0,)", true},
        {R"("format":-0,)", true},
        {R"("format":0.0e5,)", true},
        {R"("format":null,)", true},
        // anything else names another format
        {R"("format":"other",)", false},
        {R"("format":"Tavrin",)", false},
        {R"("format":" tavrin",)", false},
        {R"("format":"0",)", false},
        {R"("format":"false",)", false},
        {R"("format":true,)", false},
        {R"("format":1,)", false},
        {R"("format":-1,)", false},
        {R"("format":1e400,)", false},
        {R"("format":{},)", false},
        {R"("format":[],)", false},
        {R"("format":["tavrin"],)", false},
        // the later of two wins
        {R"("format":"other","format":"tavrin",)", true},
        {R"("format":"tavrin","format":"other",)", false},
        {R"("format":"other","format":null,)", true},
    };
    for (const auto& row : rows) {
        const std::string json = std::string("{") + row.member + R"("pages":[{"id":"a"}]})";
        const Result<DocumentPtr> r = parseDiagramJson(json);
        EXPECT_EQ(r.ok(), row.accepted) << json;
        EXPECT_EQ(r.message(), row.accepted ? "" : kNotADiagram) << json;
        if (r.ok()) EXPECT_EQ(r.value()->format, "tavrin") << json;
    }
    // A format placed after the pages still refuses the file.
    const Result<DocumentPtr> late = parseDiagramJson(R"({"pages":[{"id":"a"}],"format":"other"})");
    EXPECT_FALSE(late.ok());
    EXPECT_EQ(late.message(), kNotADiagram);
}

TEST(DiagramReader, RefusesTextsThatAreNotDiagrams) {
    const std::string texts[] = {
        // not JSON
        "",
        "   ",
        "{",
        "[",
        "nul",
        "{\"pages\":[}",
        "{} x",
        "[] []",
        "{\"pages\":[],}",
        "{'pages':[]}",
        "\xEF\xBB\xBF{}",  // a mark left in the text is not JSON whitespace
        // JSON whose top level is not an object or array
        "null",
        "1",
        "0",
        "-0",
        "\"x\"",
        "\"\"",
        "true",
        "false",
        " null ",
        // another format, and another format followed by garbage
        R"({"format":"other"})",
        R"({"format":"other"} x)",
    };
    for (const std::string& t : texts) {
        const Result<DocumentPtr> r = parseDiagramJson(t);
        EXPECT_FALSE(r.ok()) << t;
        EXPECT_EQ(r.message(), kNotADiagram) << t;
    }
}

// ---------------------------------------------------------------------------------------------
// Page

TEST(DiagramReader, PageFields) {
    const Row<Page> rows[] = {
        {"", nullptr},
        // name: kept as it is when it has a non-whitespace character, else named by its index
        {R"("name":"Plan")", [](Page& p) { p.name = "Plan"; }},
        {R"("name":" Plan ")", [](Page& p) { p.name = " Plan "; }},
        // characters that JavaScript's trim() keeps: zero width space, next line, Mongolian vowel separator
        {R"("name":"\u200b")", [](Page& p) { p.name = "\xE2\x80\x8B"; }},
        {R"("name":" \u0085 ")", [](Page& p) { p.name = " \xC2\x85 "; }},
        {R"("name":"\u180e")", [](Page& p) { p.name = "\xE1\xA0\x8E"; }},
        {R"("name":"")", nullptr},
        {R"("name":"   ")", nullptr},
        {R"("name":"\t\n\r\f\u000b")", nullptr},
        {R"("name":"\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000\ufeff")", nullptr},
        {R"("name":5)", nullptr},
        {R"("name":null)", nullptr},
        // width and height: any finite number
        {R"("width":800,"height":600)", [](Page& p) { p.width = 800, p.height = 600; }},
        {R"("width":0,"height":-5.5)", [](Page& p) { p.width = 0, p.height = -5.5; }},
        {R"("width":1e400,"height":-1e400)", nullptr},
        {R"("width":"800","height":null)", nullptr},
        {R"("width":[800],"height":{})", nullptr},
        // background: any text, even empty
        {R"("background":"#ffffff")", [](Page& p) { p.background = "#ffffff"; }},
        {R"("background":"")", [](Page& p) { p.background = ""; }},
        {R"("background":"not a colour")", [](Page& p) { p.background = "not a colour"; }},
        {R"("background":0)", nullptr},
        // grid: each member on its own; a non-object is an empty object
        {R"("grid":{"size":8,"visible":false,"snap":false})",
         [](Page& p) {
             p.grid = {8, false, false};
         }},
        {R"("grid":{"size":0})", [](Page& p) { p.grid.size = 0; }},
        {R"("grid":{"snap":false})", [](Page& p) { p.grid.snap = false; }},
        {R"("grid":{"size":"8","visible":0,"snap":null})", nullptr},
        {R"("grid":{"size":1e400,"visible":"false","snap":"false"})", nullptr},
        {R"("grid":5)", nullptr},
        {R"("grid":[8,false,false])", nullptr},
        {R"("grid":{"Size":8,"other":1})", nullptr},
        // guides: a boolean
        {R"("guides":false)", [](Page& p) { p.guides = false; }},
        {R"("guides":"false")", nullptr},
        {R"("guides":0)", nullptr},
        // layers: named by their index when they need a name; at least one
        {R"("layers":[])", nullptr},
        {R"("layers":{})", nullptr},
        {R"("layers":"Layer 1")", nullptr},
        {R"("layers":[null,3,{"name":"Top"},{}])",
         [](Page& p) {
             p.layers = {share(Layer{"", "Layer 1"}), share(Layer{"", "Layer 2"}), share(Layer{"", "Top"}),
                         share(Layer{"", "Layer 4"})};
         }},
        // a later duplicate wins, and a later grid replaces the earlier one whole
        {R"("name":"A","name":"B")", [](Page& p) { p.name = "B"; }},
        {R"("name":"A","name":"  ")", nullptr},
        {R"("name":"A","name":5)", nullptr},
        {R"("width":800,"width":"800")", nullptr},
        {R"("background":"#000","background":"")", [](Page& p) { p.background = ""; }},
        {R"("guides":false,"guides":true)", nullptr},
        {R"("grid":{"size":8,"visible":false},"grid":{"snap":false})", [](Page& p) { p.grid.snap = false; }},
        {R"("grid":{"size":8,"visible":false},"grid":5)", nullptr},
        {R"("grid":{"size":8,"size":"8"})", nullptr},
        {R"("grid":{"snap":false,"snap":true})", nullptr},
        {R"("layers":[{"name":"A"},{"name":"B"}],"layers":[{"name":"C"}])",
         [](Page& p) {
             p.layers = {share(Layer{"", "C"})};
         }},
        {R"("layers":[{"name":"A"}],"layers":null)", nullptr},
    };
    for (const auto& row : rows) {
        const std::string json = R"({"id":"p")" + (row.members.empty() ? "" : "," + row.members) + "}";
        Page expected = createPage("Page 1");
        expected.id = "p";
        if (row.change) row.change(expected);
        const PagePtr p = readPageJson(json);
        if (p) EXPECT_EQ(describe(*p), describe(expected)) << json;
    }
}

TEST(DiagramReader, PageIdsAndNamesByIndex) {
    const DocumentPtr d =
        readOk(R"({"pages":[{"id":""},{"id":5},{},{"id":"x","name":" "},{"name":"Named"},{"id":null}]})");
    ASSERT_TRUE(d);
    ASSERT_EQ(d->pages.size(), 6u);
    const auto& pages = d->pages;
    EXPECT_EQ(pages[0]->id, "");  // an empty text is still a text
    EXPECT_TRUE(isNewId(pages[1]->id, 'p')) << pages[1]->id;
    EXPECT_TRUE(isNewId(pages[2]->id, 'p')) << pages[2]->id;
    EXPECT_EQ(pages[3]->id, "x");
    EXPECT_TRUE(isNewId(pages[5]->id, 'p')) << pages[5]->id;
    EXPECT_NE(pages[1]->id, pages[2]->id);
    const std::vector<std::string> names = {"Page 1", "Page 2", "Page 3", "Page 4", "Named", "Page 6"};
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(pages[i]->name, names[i]) << i;
    // The one layer a page is given when it has none is a new layer with a new id.
    for (const PagePtr& p : pages) {
        ASSERT_EQ(p->layers.size(), 1u);
        EXPECT_TRUE(isNewId(p->layers[0]->id, 'l')) << p->layers[0]->id;
    }

    // Index names count every element, including ones that were not objects.
    const DocumentPtr e = readOk(R"({"pages":[1,2,{"id":"c"}]})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->pages.at(2)->name, "Page 3");
}

// ---------------------------------------------------------------------------------------------
// Layer

TEST(DiagramReader, LayerFields) {
    const Row<Layer> rows[] = {
        {"", nullptr},
        {R"("name":"Ink")", [](Layer& l) { l.name = "Ink"; }},
        {R"("name":"  Ink")", [](Layer& l) { l.name = "  Ink"; }},
        {R"("name":"")", nullptr},
        {R"("name":" \u3000 ")", nullptr},
        {R"("name":false)", nullptr},
        {R"("visible":false)", [](Layer& l) { l.visible = false; }},
        {R"("visible":"no")", nullptr},
        {R"("visible":0)", nullptr},
        {R"("locked":true)", [](Layer& l) { l.locked = true; }},
        {R"("locked":1)", nullptr},
        {R"("locked":"true")", nullptr},
        {R"("objects":{})", nullptr},
        {R"("objects":"s1")", nullptr},
        {R"("objects":[])", nullptr},
        // elements that yield nothing are dropped, the others keep their order; ids are not
        // checked for uniqueness and connectors to missing shapes stay
        {R"("objects":[{"id":"1"},5,{"id":"2","type":"Shape"},null,{"id":"3","type":"connector"},)"
         R"({"id":"4","type":"connector","from":{"shapeId":"1"},"to":{"shapeId":"gone"}},{"id":"1"},[],"x"])",
         [](Layer& l) {
             l.objects = ObjectList{}
                             .pushed(shareObject(Shape{"1"}))
                             .pushed(shareObject(Shape{"4"}))
                             .pushed(shareObject(Shape{"1"}));
         }},
        // a later duplicate wins
        {R"("name":"A","name":"")", nullptr},
        {R"("visible":false,"visible":null)", nullptr},
        {R"("locked":true,"locked":false)", nullptr},
        {R"("objects":[{"id":"a"}],"objects":[{"id":"b"}])",
         [](Layer& l) { l.objects = ObjectList{}.pushed(shareObject(Shape{"b"})); }},
        {R"("objects":[{"id":"a"}],"objects":{})", nullptr},
    };
    for (const auto& row : rows) {
        const std::string json = R"({"id":"l")" + (row.members.empty() ? "" : "," + row.members) + "}";
        Layer expected = createLayer("Layer 1");
        expected.id = "l";
        if (row.change) row.change(expected);
        const LayerPtr l = readLayerJson(json);
        if (l) EXPECT_EQ(describe(*l), describe(expected)) << json;
    }
}

TEST(DiagramReader, LayerIdsAndNamesByIndex) {
    const PagePtr p = readPageJson(R"({"layers":[{"id":""},{"id":7},{"name":"\n"},{"id":"x","name":"X"}]})");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->layers.size(), 4u);
    EXPECT_EQ(p->layers[0]->id, "");
    EXPECT_TRUE(isNewId(p->layers[1]->id, 'l')) << p->layers[1]->id;
    EXPECT_TRUE(isNewId(p->layers[2]->id, 'l')) << p->layers[2]->id;
    EXPECT_NE(p->layers[1]->id, p->layers[2]->id);
    EXPECT_EQ(p->layers[3]->id, "x");
    const std::vector<std::string> names = {"Layer 1", "Layer 2", "Layer 3", "X"};
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(p->layers[i]->name, names[i]) << i;
}

// ---------------------------------------------------------------------------------------------
// Objects: which rules read an element

TEST(DiagramReader, ObjectTypeChoosesTheRules) {
    enum Read { Dropped, AsShape, AsConnector };
    const std::string ends = R"("from":{"shapeId":"a"},"to":{"shapeId":"b"})";
    const struct {
        std::string json;
        Read read;
    } rows[] = {
        // not objects
        {"1", Dropped},
        {R"("s")", Dropped},
        {"null", Dropped},
        {"true", Dropped},
        {"[]", Dropped},
        {R"([{"id":"s"}])", Dropped},
        // missing, empty or false type: a shape
        {R"({"id":"s","kind":"ellipse"})", AsShape},
        {R"({"id":"s","type":""})", AsShape},
        {R"({"id":"s","type":false})", AsShape},
        {R"({"id":"s","type":0})", AsShape},
        {R"({"id":"s","type":null})", AsShape},
        {R"({"id":"s","type":"shape"})", AsShape},
        // a shape's rules do not need ends, even when they are there
        {R"({"id":"s","type":"shape",)" + ends + "}", AsShape},
        {R"({"id":"c","type":"connector",)" + ends + "}", AsConnector},
        // any other type drops the element
        {R"({"id":"s","type":"Shape"})", Dropped},
        {R"({"id":"s","type":"shape "})", Dropped},
        {R"({"id":"c","type":"Connector",)" + ends + "}", Dropped},
        {R"({"id":"s","type":"text"})", Dropped},
        {R"({"id":"s","type":"0"})", Dropped},
        {R"({"id":"s","type":true})", Dropped},
        {R"({"id":"s","type":1})", Dropped},
        {R"({"id":"s","type":{}})", Dropped},
        {R"({"id":"s","type":[]})", Dropped},
        {R"({"id":"s","type":["shape"]})", Dropped},
        // the id is required by both rules: a text, even empty
        {R"({"kind":"rect"})", Dropped},
        {R"({"id":5})", Dropped},
        {R"({"id":null})", Dropped},
        {R"({"id":""})", AsShape},
        {R"({"type":"connector",)" + ends + "}", Dropped},
        {R"({"id":1,"type":"connector",)" + ends + "}", Dropped},
        // a later duplicate wins, for the type and for the id
        {R"({"id":"s","type":"connector","type":"shape"})", AsShape},
        {R"({"id":"c","type":"shape","type":"connector",)" + ends + "}", AsConnector},
        {R"({"id":"s","type":"shape","type":"Shape"})", Dropped},
        {R"({"id":"s","type":"Shape","type":"shape"})", AsShape},
        {R"({"id":"s","id":5})", Dropped},
        {R"({"id":5,"id":"s"})", AsShape},
        // the type may come after every other member
        {R"({"id":"c",)" + ends + R"(,"type":"connector"})", AsConnector},
    };
    for (const auto& row : rows) {
        const ObjectPtr o = readObjectJson(row.json);
        const Read read = !o ? Dropped : isShape(*o) ? AsShape : AsConnector;
        EXPECT_EQ(read, row.read) << row.json << " -> " << describe(o);
    }
}

// ---------------------------------------------------------------------------------------------
// Shape

Shape defaultShape() {
    Shape s;
    s.id = "s";
    s.kind = "rect";
    s.x = 40;
    s.y = 40;
    s.w = 140;
    s.h = 64;
    s.rotation = 0;
    s.style = DEFAULT_SHAPE_STYLE();
    return s;
}

void expectShapeRows(const std::vector<Row<Shape>>& rows) {
    for (const auto& row : rows) {
        const std::string json = R"({"id":"s")" + (row.members.empty() ? "" : "," + row.members) + "}";
        Shape expected = defaultShape();
        if (row.change) row.change(expected);
        EXPECT_EQ(describe(readObjectJson(json)), describe(expected)) << json;
    }
}

TEST(DiagramReader, ShapeFields) {
    const std::vector<Row<Shape>> rows = {
        {"", nullptr},
        {R"("type":"shape")", nullptr},
        {R"("id":"")", [](Shape& s) { s.id = ""; }},
        // kind: one of the shape kinds, exactly
        {R"("kind":"Rect")", nullptr},
        {R"("kind":"circle")", nullptr},
        {R"("kind":"elbow")", nullptr},
        {R"("kind":5)", nullptr},
        // position: any finite number
        {R"("x":10.5,"y":-3)", [](Shape& s) { s.x = 10.5, s.y = -3; }},
        {R"("x":0,"y":1e300)", [](Shape& s) { s.x = 0, s.y = 1e300; }},
        {R"("x":"10","y":null)", nullptr},
        {R"("x":1e400,"y":-1e400)", nullptr},
        // size: finite, else the default, then at least 16
        {R"("w":200,"h":100)", [](Shape& s) { s.w = 200, s.h = 100; }},
        {R"("w":5,"h":0)", [](Shape& s) { s.w = 16, s.h = 16; }},
        {R"("w":16,"h":15.999)", [](Shape& s) { s.w = 16, s.h = 16; }},
        {R"("w":16.5,"h":-100)", [](Shape& s) { s.w = 16.5, s.h = 16; }},
        {R"("w":"200","h":[100])", nullptr},
        {R"("w":1e400,"h":-1e400)", nullptr},
        // rotation: any finite number
        {R"("rotation":45)", [](Shape& s) { s.rotation = 45; }},
        {R"("rotation":-720.5)", [](Shape& s) { s.rotation = -720.5; }},
        {R"("rotation":"45")", nullptr},
        {R"("rotation":1e400)", nullptr},
        // text: any text
        {R"("text":"a\nb")", [](Shape& s) { s.text = "a\nb"; }},
        {R"("text":"")", nullptr},
        {R"("text":"  ")", [](Shape& s) { s.text = "  "; }},
        {R"("text":5)", nullptr},
        {R"("text":null)", nullptr},
        // groupId: any text, even empty; otherwise absent
        {R"("groupId":"g_1abc123")", [](Shape& s) { s.groupId = "g_1abc123"; }},
        {R"("groupId":"")", [](Shape& s) { s.groupId = ""; }},
        {R"("groupId":5)", nullptr},
        {R"("groupId":null)", nullptr},
        // members of other records are not a shape's
        {R"("label":"L","from":{"shapeId":"a"},"startArrow":"arrow","name":"N","fill":"red")", nullptr},
        // a later duplicate wins
        {R"("x":1,"x":2)", [](Shape& s) { s.x = 2; }},
        {R"("x":1,"x":"2")", nullptr},
        {R"("w":5,"w":300)", [](Shape& s) { s.w = 300; }},
        {R"("kind":"cloud","kind":"blob")", nullptr},
        {R"("kind":"blob","kind":"cloud")", [](Shape& s) { s.kind = "cloud"; }},
        {R"("text":"a","text":null)", nullptr},
        {R"("groupId":"g","groupId":false)", nullptr},
        {R"("groupId":false,"groupId":"g")", [](Shape& s) { s.groupId = "g"; }},
        {R"("id":"first","id":"s")", nullptr},
    };
    expectShapeRows(rows);
    // Every kind is kept, and reading enforces none of the kinds' creation minimums or texts.
    for (std::size_t i = 0; i < SHAPE_KINDS.size(); ++i) {
        const std::string json = R"({"id":"s","w":20,"h":20,"kind":")" + std::string(SHAPE_KINDS[i]) + R"("})";
        Shape expected = defaultShape();
        expected.kind = SHAPE_KINDS[i];
        expected.w = expected.h = 20;
        EXPECT_EQ(describe(readObjectJson(json)), describe(expected)) << json;
    }
}

TEST(DiagramReader, ShapeStyleFields) {
    expectShapeRows({
        {R"("style":{})", nullptr},
        {R"("style":5)", nullptr},
        {R"("style":"bold")", nullptr},
        {R"("style":[{"fill":"red"}])", nullptr},
        {R"("style":null)", nullptr},
        // colour and font texts: any non-empty text
        {R"j("style":{"fill":"red","stroke":"#000","fontFamily":"Georgia","color":"rgb(1,2,3)"})j",
         [](Shape& s) {
             s.style.fill = "red";
             s.style.stroke = "#000";
             s.style.fontFamily = "Georgia";
             s.style.color = "rgb(1,2,3)";
         }},
        {R"("style":{"fill":" ","color":"x"})", [](Shape& s) { s.style.fill = " ", s.style.color = "x"; }},
        {R"("style":{"fill":"","stroke":"","fontFamily":"","color":""})", nullptr},
        {R"("style":{"fill":1,"stroke":null,"fontFamily":["a"],"color":true})", nullptr},
        // numbers: any finite number
        {R"("style":{"strokeWidth":0,"fontSize":-1,"fontWeight":700})",
         [](Shape& s) { s.style.strokeWidth = 0, s.style.fontSize = -1, s.style.fontWeight = 700; }},
        {R"("style":{"strokeWidth":2.5,"fontSize":1e-300,"fontWeight":1})",
         [](Shape& s) { s.style.strokeWidth = 2.5, s.style.fontSize = 1e-300, s.style.fontWeight = 1; }},
        {R"("style":{"fontWeight":"700"})", nullptr},
        {R"("style":{"fontWeight":"bold"})", nullptr},
        {R"("style":{"strokeWidth":"2","fontSize":1e400,"fontWeight":null})", nullptr},
        // fontStyle and align: exact words only
        {R"("style":{"fontStyle":"italic"})", [](Shape& s) { s.style.fontStyle = "italic"; }},
        {R"("style":{"fontStyle":"Italic"})", nullptr},
        {R"("style":{"fontStyle":"oblique"})", nullptr},
        {R"("style":{"fontStyle":"normal"})", nullptr},
        {R"("style":{"fontStyle":true})", nullptr},
        {R"("style":{"align":"left"})", [](Shape& s) { s.style.align = "left"; }},
        {R"("style":{"align":"right"})", [](Shape& s) { s.style.align = "right"; }},
        {R"("style":{"align":"center"})", nullptr},
        {R"("style":{"align":"LEFT"})", nullptr},
        {R"("style":{"align":"justify"})", nullptr},
        {R"("style":{"align":" left"})", nullptr},
        // members of the other style, or of none, are dropped
        {R"("style":{"bold":true,"opacity":0.5,"Fill":"red"})", nullptr},
        // a later duplicate member wins, and a later style replaces the earlier one whole
        {R"("style":{"fill":"red","fill":""})", nullptr},
        {R"("style":{"fill":"","fill":"red"})", [](Shape& s) { s.style.fill = "red"; }},
        {R"("style":{"fontWeight":700,"fontWeight":"700"})", nullptr},
        {R"("style":{"align":"left","align":"middle"})", nullptr},
        {R"("style":{"fontStyle":"italic","fontStyle":"normal"})", nullptr},
        {R"("style":{"fill":"red","fontSize":20},"style":{"stroke":"blue"})",
         [](Shape& s) { s.style.stroke = "blue"; }},
        {R"("style":{"fill":"red","align":"left"},"style":5)", nullptr},
        {R"("style":{"fill":"red"},"style":{})", nullptr},
    });
}

// ---------------------------------------------------------------------------------------------
// Connector

Connector defaultConnector() {
    Connector c;
    c.id = "c";
    c.kind = "elbow";
    c.from = {"a", "auto"};
    c.to = {"b", "auto"};
    c.startArrow = "none";
    c.endArrow = "arrow";
    c.style = DEFAULT_CONNECTOR_STYLE();
    return c;
}

// Rows that leave the ends alone: members are added to a connector whose ends are plain.
void expectConnectorRows(const std::vector<Row<Connector>>& rows) {
    for (const auto& row : rows) {
        const std::string json = R"({"type":"connector","id":"c","from":{"shapeId":"a"},"to":{"shapeId":"b"})" +
                                 (row.members.empty() ? "" : "," + row.members) + "}";
        Connector expected = defaultConnector();
        if (row.change) row.change(expected);
        EXPECT_EQ(describe(readObjectJson(json)), describe(expected)) << json;
    }
}

TEST(DiagramReader, ConnectorFields) {
    expectConnectorRows({
        {"", nullptr},
        {R"("kind":"straight")", [](Connector& c) { c.kind = "straight"; }},
        {R"("kind":"curve")", [](Connector& c) { c.kind = "curve"; }},
        {R"("kind":"elbow")", nullptr},
        {R"("kind":"Curve")", nullptr},
        {R"("kind":"rect")", nullptr},
        {R"("kind":2)", nullptr},
        {R"("startArrow":"arrow","endArrow":"none")",
         [](Connector& c) { c.startArrow = "arrow", c.endArrow = "none"; }},
        {R"("startArrow":"open","endArrow":"open")", nullptr},
        {R"("startArrow":"none","endArrow":"arrow")", nullptr},
        {R"("startArrow":"Arrow","endArrow":"None")", nullptr},
        {R"("startArrow":true,"endArrow":null)", nullptr},
        {R"("label":"yes")", [](Connector& c) { c.label = "yes"; }},
        {R"("label":"")", nullptr},
        {R"("label":0)", nullptr},
        // members of shapes are not a connector's
        {R"("x":1,"w":2,"text":"t","groupId":"g","rotation":3)", nullptr},
        // style: the connector style's members only
        {R"("style":{"stroke":"red","strokeWidth":3,"fontFamily":"Georgia","fontSize":20,"color":"#123"})",
         [](Connector& c) {
             c.style = {"red", 3, "Georgia", 20, "#123"};
         }},
        {R"("style":{"stroke":"","fontFamily":"","color":""})", nullptr},
        {R"("style":{"stroke":1,"strokeWidth":"3","fontSize":1e400,"color":null})", nullptr},
        {R"("style":{"strokeWidth":0,"fontSize":-2})",
         [](Connector& c) { c.style.strokeWidth = 0, c.style.fontSize = -2; }},
        {R"("style":{"fill":"red","fontWeight":700,"fontStyle":"italic","align":"left"})", nullptr},
        {R"("style":7)", nullptr},
        // a later duplicate wins, and a later style replaces the earlier one whole
        {R"("kind":"curve","kind":"straight")", [](Connector& c) { c.kind = "straight"; }},
        {R"("kind":"curve","kind":"wavy")", nullptr},
        {R"("endArrow":"none","endArrow":"open")", nullptr},
        {R"("startArrow":"arrow","startArrow":1)", nullptr},
        {R"("label":"x","label":"y")", [](Connector& c) { c.label = "y"; }},
        {R"("style":{"stroke":"red","stroke":""})", nullptr},
        {R"("style":{"stroke":"red","fontSize":20},"style":{"color":"#fff"})",
         [](Connector& c) { c.style.color = "#fff"; }},
        {R"("style":{"stroke":"red"},"style":[])", nullptr},
    });
}

TEST(DiagramReader, ConnectorEndpoints) {
    const struct {
        std::string members;   // the from and to members
        std::string from, to;  // "shapeId/port", or empty when the connector is dropped
    } rows[] = {
        {R"("from":{"shapeId":"a"},"to":{"shapeId":"b"})", "a/auto", "b/auto"},
        {R"("from":{"shapeId":"a","port":"n"},"to":{"shapeId":"b","port":"w"})", "a/n", "b/w"},
        {R"("from":{"shapeId":"a","port":"e"},"to":{"shapeId":"b","port":"s"})", "a/e", "b/s"},
        {R"("from":{"shapeId":"a","port":"auto"},"to":{"shapeId":"","port":"n"})", "a/auto", "/n"},
        {R"("from":{"shapeId":"a","port":"north"},"to":{"shapeId":"b","port":"N"})", "a/auto", "b/auto"},
        {R"("from":{"shapeId":"a","port":1},"to":{"shapeId":"b","port":null})", "a/auto", "b/auto"},
        {R"("from":{"shapeId":"a","port":"n ","x":1},"to":{"port":"e","shapeId":"b","extra":{}})", "a/auto", "b/e"},
        // the shape need not exist
        {R"("from":{"shapeId":"nowhere"},"to":{"shapeId":"nowhere"})", "nowhere/auto", "nowhere/auto"},
        // without both ends, each an object with a text shapeId, the connector is dropped
        {R"("to":{"shapeId":"b"})", "", ""},
        {R"("from":{"shapeId":"a"})", "", ""},
        {R"("from":{},"to":{"shapeId":"b"})", "", ""},
        {R"("from":{"port":"n"},"to":{"shapeId":"b"})", "", ""},
        {R"("from":{"shapeId":5},"to":{"shapeId":"b"})", "", ""},
        {R"("from":{"shapeId":null},"to":{"shapeId":"b"})", "", ""},
        {R"("from":"a","to":{"shapeId":"b"})", "", ""},
        {R"("from":["a"],"to":{"shapeId":"b"})", "", ""},
        {R"("from":{"shapeId":"a"},"to":null)", "", ""},
        {R"("from":{"shapeid":"a"},"to":{"shapeId":"b"})", "", ""},
        // a later duplicate wins, and a later end replaces the earlier one whole
        {R"("from":{"shapeId":"a","shapeId":"z"},"to":{"shapeId":"b","port":"n","port":"up"})", "z/auto", "b/auto"},
        {R"("from":{"shapeId":"a","shapeId":5},"to":{"shapeId":"b"})", "", ""},
        {R"("from":{"shapeId":"a","port":"n"},"from":{"shapeId":"x"},"to":{"shapeId":"b"})", "x/auto", "b/auto"},
        {R"("from":{"shapeId":"a","port":"n"},"from":{"port":"e"},"to":{"shapeId":"b"})", "", ""},
        {R"("from":{"shapeId":"a"},"to":{"shapeId":"b"},"from":5)", "", ""},
        {R"("from":5,"to":{"shapeId":"b"},"from":{"shapeId":"a","port":"s"})", "a/s", "b/auto"},
        {R"("to":{"shapeId":"b","port":"w"},"from":{"shapeId":"a"},"to":{"shapeId":"c"})", "a/auto", "c/auto"},
    };
    for (const auto& row : rows) {
        const std::string json = R"({"type":"connector","id":"c",)" + row.members + "}";
        const ObjectPtr o = readObjectJson(json);
        if (row.from.empty()) {
            EXPECT_EQ(describe(o), "dropped") << json;
            continue;
        }
        const Connector* c = o ? asConnector(*o) : nullptr;
        ASSERT_TRUE(c) << json << " -> " << describe(o);
        EXPECT_EQ(describe(c->from), row.from) << json;
        EXPECT_EQ(describe(c->to), row.to) << json;
    }
}

// ---------------------------------------------------------------------------------------------
// Members outside the tables

TEST(DiagramReader, UnknownMembersAreDroppedAtEveryLevelWithoutDisturbingTheRest) {
    // The same document with and without members the format does not name; some of the extra
    // values hold members with known names, which must not be read.
    const std::string plain =
        R"({"format":"tavrin","appVersion":"1","pages":[{"id":"p","name":"P","grid":{"size":8},)"
        R"("layers":[{"id":"l","objects":[{"id":"s","style":{"fill":"red"}},)"
        R"({"type":"connector","id":"c","from":{"shapeId":"s"},"to":{"shapeId":"s"},"style":{"stroke":"blue"}}]}]}],)"
        R"("currentPageId":"p"})";
    const std::string extra =
        R"({"x-doc":{"pages":[],"currentPageId":"q"},"format":"tavrin","appVersion":"1",)"
        R"("pages":[{"id":"p","extra":[{"id":"q"}],"name":"P","grid":{"size":8,"color":"red","grid":{"size":4}},)"
        R"("layers":[{"id":"l","opacity":0.5,"objects":[{"id":"s","meta":{"id":"t","x":1},)"
        R"("style":{"fill":"red","shadow":{"fill":"blue"}}},)"
        R"({"type":"connector","id":"c","from":{"shapeId":"s","anchor":{"shapeId":"t"}},)"
        R"("to":{"shapeId":"s"},"waypoints":[[1,2],[3,4]],"style":{"stroke":"blue","dash":[4,2]}}]}]}],)"
        R"("currentPageId":"p","zoom":2,"selection":["s"]})";
    const DocumentPtr a = readOk(plain);
    const DocumentPtr b = readOk(extra);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(sameContent(*a, *b));
    const Shape* s = asShape(*b->pages.at(0)->layers.at(0)->objects[0]);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->x, 40);
    EXPECT_EQ(s->style.fill, "red");
    EXPECT_EQ(b->pages.at(0)->grid.size, 8);
}

// ---------------------------------------------------------------------------------------------
// Bytes: the byte order mark and invalid UTF-8

TEST(DiagramReader, ByteOrderMarkBeforePlainJson) {
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        std::string bytes;
        ByteOrderMark mode;
        bool accepted;
    } rows[] = {
        {"{}", ByteOrderMark::Remove, true},
        {"{}", ByteOrderMark::Keep, true},
        {bom + "{}", ByteOrderMark::Remove, true},
        {bom + R"({"pages":[{"id":"a"}]})", ByteOrderMark::Remove, true},
        {bom + " \n[]", ByteOrderMark::Remove, true},
        {bom + "{}", ByteOrderMark::Keep, false},
        {bom + "[]", ByteOrderMark::Keep, false},
        // only one mark is removed
        {bom + bom + "{}", ByteOrderMark::Remove, false},
        // a mark after the start is not removed
        {" " + bom + "{}", ByteOrderMark::Remove, false},
        {"{}" + bom, ByteOrderMark::Remove, false},
        // a truncated mark is an invalid sequence
        {"\xEF\xBB{}", ByteOrderMark::Remove, false},
    };
    for (const auto& row : rows) {
        const Result<DocumentPtr> r = parseDiagramBytes(row.bytes, row.mode);
        EXPECT_EQ(r.ok(), row.accepted) << row.bytes << (row.mode == ByteOrderMark::Keep ? " (keep)" : "");
        EXPECT_EQ(r.message(), row.accepted ? "" : kNotADiagram) << row.bytes;
    }
}

TEST(DiagramReader, InvalidUtf8InTextsBecomesReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string nameBytes;  // the bytes between the quotes of a page name
        std::string name;
    } rows[] = {
        {"a\xFF"
         "b",
         "a" + fffd + "b"},
        {"\xC3", fffd},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"\xE2\x82", fffd},
        {"\xC0\xAF", fffd + fffd},
        {"\xED\xA0\x80", fffd + fffd + fffd},
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"x\x80\x80y", "x" + fffd + fffd + "y"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        // a lead byte cannot swallow the closing quote
        {"\xE2", fffd},
    };
    for (const auto& row : rows) {
        for (ByteOrderMark mode : {ByteOrderMark::Remove, ByteOrderMark::Keep}) {
            const std::string bytes = R"({"pages":[{"name":")" + row.nameBytes + R"("}]})";
            const Result<DocumentPtr> r = parseDiagramBytes(bytes, mode);
            ASSERT_TRUE(r.ok()) << bytes << ": " << r.message();
            EXPECT_EQ(r.value()->pages.at(0)->name, row.name) << bytes;
        }
    }
    // Outside a string, a replacement character is not JSON.
    for (const std::string bytes : {"\xFF{}", "{}\xFF", "{\xC3}", "[1,\x80]"}) {
        const Result<DocumentPtr> r = parseDiagramBytes(bytes, ByteOrderMark::Remove);
        EXPECT_FALSE(r.ok()) << bytes;
        EXPECT_EQ(r.message(), kNotADiagram) << bytes;
    }
}

// ---------------------------------------------------------------------------------------------
// Nesting and size limits

std::string repeat(std::string_view part, std::size_t n) {
    std::string s;
    s.reserve(part.size() * n);
    for (std::size_t i = 0; i < n; ++i) s += part;
    return s;
}

TEST(DiagramReader, DeepNestingIsSkippedWhereverItStands) {
    constexpr std::size_t kDepth = 100000;
    const std::string deepArray = repeat("[", kDepth) + repeat("]", kDepth);
    const std::string deepObject = repeat(R"({"id":)", kDepth) + "1" + repeat("}", kDepth);
    const std::string places[] = {
        "{\"meta\":@}",
        "{\"pages\":@}",
        "{\"pages\":[@]}",
        "{\"pages\":[{\"grid\":@,\"layers\":@}]}",
        "{\"pages\":[{\"layers\":[{\"objects\":@}]}]}",
        "{\"pages\":[{\"layers\":[{\"objects\":[@]}]}]}",
        "{\"pages\":[{\"layers\":[{\"objects\":[{\"id\":\"s\",\"style\":@,\"text\":@}]}]}]}",
        "{\"pages\":[{\"layers\":[{\"objects\":[{\"id\":\"c\",\"type\":\"connector\",\"from\":@}]}]}]}",
        "{\"format\":@}",  // refused: the value is not "tavrin" nor counts as absent
        "@",               // an array at the top: an empty document; an object: its member "id" is unknown
    };
    for (const std::string& deep : {deepArray, deepObject}) {
        for (const std::string& place : places) {
            std::string json;
            for (char ch : place) json += ch == '@' ? deep : std::string(1, ch);
            const Result<DocumentPtr> r = parseDiagramJson(json);
            const bool formatRow = place.starts_with("{\"format\"");
            EXPECT_EQ(r.ok(), !formatRow) << place << " " << deep.substr(0, 8) << ": " << r.message();
            if (formatRow) EXPECT_EQ(r.message(), kNotADiagram);
        }
    }
    // Unbalanced: refused with the file-format message.
    for (const std::string& json : {
             "{\"pages\":" + repeat("[", kDepth) + repeat("]", kDepth - 1) + "}",
             "{\"meta\":" + repeat("[", kDepth) + repeat("]", kDepth + 1) + "}",
             repeat("[", kDepth) + repeat("]", kDepth - 1),
             repeat(R"({"a":)", kDepth) + "1" + repeat("}", kDepth - 1),
         }) {
        const Result<DocumentPtr> r = parseDiagramJson(json);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message(), kNotADiagram);
    }
}

// A page with n layers, each written as {}: three bytes per record, the cheapest record to build.
std::string pageWithLayers(std::size_t n) { return R"({"pages":[{"layers":[)" + repeat("{},", n - 1) + "{}]}]}"; }

TEST(DiagramReader, RecordCapAnswersTooLarge) {
    // Pages, layers, shapes and connectors all count: one page and its layers.
    {
        const Result<DocumentPtr> r = parseDiagramJson(pageWithLayers(kMaxDocumentRecords - 1));
        ASSERT_TRUE(r.ok()) << r.message();
        EXPECT_EQ(r.value()->pages.at(0)->layers.size(), kMaxDocumentRecords - 1);
    }
    {
        const Result<DocumentPtr> r = parseDiagramJson(pageWithLayers(kMaxDocumentRecords));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message(), kTooLarge);
    }
    // Objects count too: one page, one layer and one object too many.
    {
        const std::string json = R"({"pages":[{"layers":[{"objects":[)" +
                                 repeat(R"({"id":""},)", kMaxDocumentRecords - 2) + R"({"id":""}]}]}]})";
        const Result<DocumentPtr> r = parseDiagramJson(json);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message(), kTooLarge);
    }
    // Across pages: half the cap in each of two pages, plus the pages themselves.
    {
        const std::string half = R"({"layers":[)" + repeat("{},", kMaxDocumentRecords / 2 - 1) + "{}]}";
        const Result<DocumentPtr> r = parseDiagramJson(R"({"pages":[)" + half + "," + half + "]}");
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message(), kTooLarge);
    }
    // Elements that are dropped hold no record and do not count.
    {
        const std::string json =
            R"({"pages":[{"layers":[{"objects":[)" + repeat("0,", 2 * kMaxDocumentRecords) + "0]}]}]}";
        const Result<DocumentPtr> r = parseDiagramJson(json);
        ASSERT_TRUE(r.ok()) << r.message();
        EXPECT_TRUE(r.value()->pages.at(0)->layers.at(0)->objects.empty());
    }
    // Past the cap the text must still be JSON: a broken text is not a diagram.
    {
        const std::string json = pageWithLayers(kMaxDocumentRecords + 10);
        const Result<DocumentPtr> r = parseDiagramJson(json.substr(0, json.size() - 1));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message(), kNotADiagram);
    }
}

TEST(DiagramReader, TextCapAnswersTooLarge) {
    // A valid document padded with whitespace to the cap, and one byte past it.
    std::string text(kMaxDocumentTextBytes + 1, ' ');
    text.replace(0, 2, "{}");
    const std::string_view atCap = std::string_view(text).substr(0, kMaxDocumentTextBytes);
    {
        const Result<DocumentPtr> r = parseDiagramJson(atCap);
        EXPECT_TRUE(r.ok()) << r.message();
    }
    {
        const Result<DocumentPtr> r = parseDiagramJson(text);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message(), kTooLarge);
    }
    {
        const Result<DocumentPtr> r = parseDiagramBytes(atCap, ByteOrderMark::Remove);
        EXPECT_TRUE(r.ok()) << r.message();
    }
    for (ByteOrderMark mode : {ByteOrderMark::Remove, ByteOrderMark::Keep}) {
        const Result<DocumentPtr> r = parseDiagramBytes(text, mode);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message(), kTooLarge);
    }
}

}  // namespace
}  // namespace tavrin
