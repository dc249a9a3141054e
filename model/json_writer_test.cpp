// The JSON text of a document, and content equality agreeing with it.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/diagram_reader.hpp"
#include "model/json_writer.hpp"
#include "model/model_test_support.hpp"
#include "model/record_equality.hpp"
#include "model/updates.hpp"

namespace tavrin {
namespace {

using testing::connectorWithId;
using testing::layerOf;
using testing::shapeWithId;

DocumentPtr smallDocument() {
    Shape s = shapeWithId("s1", 10.5, -0.0, 140, 64);
    s.text = "Say \"hi\"\n\\ \t\x01 é";
    s.groupId = "g1";
    Connector c = connectorWithId("c1", "s1", "s2");
    c.from.port = "e";
    Page p = createPage("Page 1");
    p.id = "p1";
    p.layers = {layerOf({shareObject(s), shareObject(c)}, true, false, "l1"), layerOf({}, false, true, "l2")};
    Document d = createDocument();
    d.appVersion = "0.0.9";
    d.pages = {share(p)};
    d.currentPageId = "p1";
    return share(std::move(d));
}

TEST(JsonWriter, PrettyTextIsExact) {
    // The whole expected text, with no final line feed. Values that smallDocument does not set
    // come from createPage, createDocument, shapeWithId and connectorWithId.
    const char* want = R"({
  "format": "tavrin",
  "version": 1,
  "appVersion": "0.0.9",
  "pages": [
    {
      "id": "p1",
      "name": "Page 1",
      "width": 1600,
      "height": 1100,
      "background": "#f7f4ee",
      "grid": {
        "size": 16,
        "visible": true,
        "snap": true
      },
      "guides": true,
      "layers": [
        {
          "id": "l1",
          "name": "Layer 1",
          "visible": true,
          "locked": false,
          "objects": [
            {
              "type": "shape",
              "id": "s1",
              "kind": "rect",
              "x": 10.5,
              "y": 0,
              "w": 140,
              "h": 64,
              "rotation": 0,
              "text": "Say \"hi\"\n\\ \t\u0001 é",
              "style": {
                "fill": "#eef3fb",
                "stroke": "#16397a",
                "strokeWidth": 1.75,
                "fontFamily": "system-ui, 'Segoe UI', sans-serif",
                "fontSize": 13,
                "fontWeight": 500,
                "fontStyle": "normal",
                "color": "#12233f",
                "align": "center"
              },
              "groupId": "g1"
            },
            {
              "type": "connector",
              "id": "c1",
              "kind": "elbow",
              "from": {
                "shapeId": "s1",
                "port": "e"
              },
              "to": {
                "shapeId": "s2",
                "port": "auto"
              },
              "startArrow": "none",
              "endArrow": "arrow",
              "label": "",
              "style": {
                "stroke": "#16397a",
                "strokeWidth": 1.75,
                "fontFamily": "system-ui, 'Segoe UI', sans-serif",
                "fontSize": 12,
                "color": "#12233f"
              }
            }
          ]
        },
        {
          "id": "l2",
          "name": "Layer 1",
          "visible": false,
          "locked": true,
          "objects": []
        }
      ]
    }
  ],
  "currentPageId": "p1"
})";
    EXPECT_EQ(documentJson(*smallDocument()), want);
}

TEST(JsonWriter, CompactTextHasNoWhitespaceBetweenTokens) {
    const std::string compact = documentJson(*smallDocument(), JsonLayout::Compact);
    // rfind starting at position 0 can only match at the very start, so this checks that the text
    // begins with this prefix.
    EXPECT_EQ(compact.rfind(R"({"format":"tavrin","version":1,"appVersion":"0.0.9","pages":[{"id":"p1",)", 0), 0u);
    // An empty layer closes its array and its object with nothing between them.
    EXPECT_NE(compact.find(R"("objects":[]})"), std::string::npos);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
}

TEST(JsonWriter, StringEscapesAsJsonStringify) {
    const struct {
        std::string in;
        const char* out;
    } cases[] = {
        {"plain", R"("plain")"},
        {"\"\\/", R"("\"\\/")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x00\x1f\x7f", 3), "\"\\u0000\\u001f\x7f\""},
        {"\xE2\x80\xA8 \xF0\x9F\x98\x80", "\"\xE2\x80\xA8 \xF0\x9F\x98\x80\""},  // U+2028 and emoji raw
        {"\xED\xA0\x80", R"("\ud800")"},                                         // a lone surrogate
        {"a\xED\xBF\xBFz", R"("a\udfffz")"},
    };
    for (const auto& c : cases) {
        std::string out;
        // out starts empty, so the whole result is the literal with its quotes.
        appendJsonString(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

TEST(JsonWriter, SaveStampLeavesTheDocumentAlone) {
    const DocumentPtr doc = smallDocument();
    // The stamped copy carries APP_VERSION while the original keeps "0.0.9", and their first pages
    // still compare equal with ==.
    const Document stamped = stampedForSave(*doc);
    EXPECT_EQ(stamped.appVersion, APP_VERSION);
    EXPECT_EQ(doc->appVersion, "0.0.9");
    EXPECT_EQ(stamped.pages[0], doc->pages[0]);
}

TEST(JsonWriter, WrittenTextReadsBackToTheSameText) {
    const std::string text = documentJson(*smallDocument());
    // Reading back and writing again must give identical text, so every member the writer emits
    // has to survive the reader.
    const Result<DocumentPtr> read = parseDiagramJson(text);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(documentJson(*read.value()), text);
}

// sameContent must answer exactly what comparing compact texts would, on versions that share
// records and on versions built apart. Seeded random edits, checked against the text oracle.
TEST(RecordEquality, AgreesWithComparingTexts) {
    // The seed is fixed, so a failing pair number names the same pair on every run.
    std::mt19937 random(20261213);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // These values make comparing doubles and comparing text disagree: -0.0 == 0 while both print
    // as 0, and NaN is unequal to itself under ==.
    const double numbers[] = {0, -0.0, 1, 1.5, NAN, INFINITY, -INFINITY, 1e21, 0.1 + 0.2};
    // The last entry is a lone surrogate in its three-byte form, which the writer turns into an
    // escape.
    const char* texts[] = {"", "a", "b", "\xED\xA0\x80"};

    std::vector<ObjectPtr> objects;
    // Shapes s0 to s149, placed at (i, i).
    for (int i = 0; i < 150; ++i) objects.push_back(shareObject(shapeWithId("s" + std::to_string(i), i, i)));
    const DocumentPtr base = testing::documentOf({testing::pageOf({layerOf(objects)})});

    auto mutate = [&](const DocumentPtr& doc) {
        const PagePtr& page = doc->pages[0];
        const ObjectList& list = page->layers[0]->objects;
        // A copy of a randomly chosen shape; the shape in the list is not edited.
        Shape s = *asShape(*list[static_cast<std::size_t>(pick(static_cast<int>(list.size())))]);
        switch (pick(6)) {
            case 0: s.x = numbers[pick(9)]; break;
            case 1: s.text = texts[pick(4)]; break;
            case 2:
                s.groupId = pick(2) ? std::optional<std::string>() : std::optional<std::string>(texts[pick(4)]);
                break;
            case 3: s.style.fontWeight = numbers[pick(9)]; break;
            case 4: s.style.align = texts[pick(4)]; break;
            default: break;  // an equal copy under a new pointer
        }
        // Builds the next version from doc with the edited shape, and doc stays in versions for
        // later edits.
        return replacePage(doc, replaceObjects(page, {shareObject(s)}));
    };

    std::vector<DocumentPtr> versions = {base};
    for (int i = 0; i < 300; ++i)
        versions.push_back(mutate(versions[static_cast<std::size_t>(pick(static_cast<int>(versions.size())))]));
    // A version rebuilt from its text shares nothing with the others.
    versions.push_back(parseDiagramJson(documentJson(*versions.back())).value());

    int equalPairs = 0;
    for (int i = 0; i < 3000; ++i) {
        const DocumentPtr& a = versions[static_cast<std::size_t>(pick(static_cast<int>(versions.size())))];
        const DocumentPtr& b = versions[static_cast<std::size_t>(pick(static_cast<int>(versions.size())))];
        // The oracle: two versions hold the same content exactly when their compact texts match.
        const bool byText = documentJson(*a, JsonLayout::Compact) == documentJson(*b, JsonLayout::Compact);
        ASSERT_EQ(sameContent(a, b), byText) << "pair " << i;
        equalPairs += byText;
    }
    // At least one equal pair must occur, so the true answer of sameContent is checked as well as
    // the false one.
    EXPECT_GT(equalPairs, 0);
}

}  // namespace
}  // namespace tavrin
