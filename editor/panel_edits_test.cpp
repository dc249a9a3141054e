// Edits from the format panel, the layer list and the page tabs, through the editor object.

#include <gtest/gtest.h>

#include <functional>

#include "editor/editor.hpp"
#include "editor/panel_edits.hpp"
#include "model/diagram_reader.hpp"
#include "model/queries.hpp"

namespace tavrin {
namespace {

// An editor holding doc, with the given ids selected by Ctrl+A then narrowed through clicks is
// more than these tests need: they select through the marquee-free path of a file's ids.
struct PanelFixture {
    // Each fixture owns its own editor, so every case below starts from a freshly loaded document.
    Editor editor;

    // Assumes the JSON parses; the document is opened under the name "t.tavrin".
    explicit PanelFixture(const char* json) {
        editor.startDocument(parseDiagramJson(json).value(), "t.tavrin", std::nullopt);
    }
    // Ctrl+A through the keyboard path selects every shape and connector on the page, as in the
    // shortcut tests.
    void selectAll() { editor.keyDown({.key = "a", .ctrl = true}, false, false); }
    void clickAt(double x, double y, bool shift = false) {
        // Page to screen assumes zoom 1 and the starting pan of (48, 32): page (150, 125) is
        // screen (198, 157), which toPagePoint maps back.
        const Point screen{x + 48, y + 32};  // zoom 1, start pan
        editor.pointerDown(screen, 0, shift);
        editor.pointerUp(screen, shift);
    }
    // The page the document marks as current; the fixture's accessors below all read from it.
    const Page& page() const { return *currentPage(*editor.state().document); }
    // Index i follows the order pageShapes returns, so shape(0) is "a" and shape(1) is "b" in
    // kMixed.
    const Shape& shape(std::size_t i) const { return *pageShapes(page())[i]; }
    const Connector& connector(std::size_t i) const { return *pageConnectors(page())[i]; }
};

// Two shapes whose bold and italic differ, plus a connector between them, so shape edits can be
// checked against a selected connector.
const char* kMixed = R"({"pages":[{"id":"p1","layers":[{"id":"l1","objects":[
  {"id":"a","x":0,"y":0,"w":100,"h":50,"style":{"fontWeight":700,"fontSize":20}},
  {"id":"b","x":300,"y":0,"w":100,"h":50,"style":{"fontStyle":"italic","fontSize":20}},
  {"type":"connector","id":"c","from":{"shapeId":"a"},"to":{"shapeId":"b"}}]}]}]})";

TEST(PanelFormat, ShapeFieldsWriteEverySelectedShapeOnly) {
    const struct {
        const char* field;
        const char* value;
        std::function<void(const Shape&)> check;
    } cases[] = {
        {"text", "same", [](const Shape& s) { EXPECT_EQ(s.text, "same"); }},
        {"fill", "#ffe3c2", [](const Shape& s) { EXPECT_EQ(s.style.fill, "#ffe3c2"); }},
        {"stroke", "#d9822b", [](const Shape& s) { EXPECT_EQ(s.style.stroke, "#d9822b"); }},
        {"lineWidth", "2.25", [](const Shape& s) { EXPECT_EQ(s.style.strokeWidth, 2.25); }},
        {"lineWidth", "", [](const Shape& s) { EXPECT_EQ(s.style.strokeWidth, 0); }},
        {"lineWidth", "wide", [](const Shape& s) { EXPECT_EQ(s.style.strokeWidth, 0); }},
        {"lineWidth", "12",
         [](const Shape& s) { EXPECT_EQ(s.style.strokeWidth, 12); }},  // outside the arrows' range: as typed
        {"fontSize", "24", [](const Shape& s) { EXPECT_EQ(s.style.fontSize, 24); }},
        {"fontSize", "", [](const Shape& s) { EXPECT_EQ(s.style.fontSize, 13); }},
        {"fontSize", "0", [](const Shape& s) { EXPECT_EQ(s.style.fontSize, 13); }},
        // The first shape is bold: both become normal. The first is not italic: both become italic.
        {"bold", "", [](const Shape& s) { EXPECT_EQ(s.style.fontWeight, 500); }},
        {"italic", "", [](const Shape& s) { EXPECT_EQ(s.style.fontStyle, "italic"); }},
    };
    // A fresh fixture per case, so each undo count starts from zero.
    for (const auto& c : cases) {
        PanelFixture f(kMixed);
        f.selectAll();
        const ChangeReport r = f.editor.formatShapes(c.field, c.value);
        EXPECT_TRUE(r.document) << c.field;
        c.check(f.shape(0));
        c.check(f.shape(1));
        // The connector is selected too, yet even the "text" field leaves its label alone.
        EXPECT_EQ(f.connector(0).label, "") << c.field;
        // Each edit is a single step even though it writes two shapes.
        EXPECT_EQ(f.editor.state().history.undoCount(), 1u) << c.field << ": one recorded step";
    }
}

TEST(PanelFormat, ConnectorFieldsLeaveShapesAndNewConnectorKindAlone) {
    PanelFixture f(kMixed);
    f.selectAll();
    f.editor.formatConnectors("label", "yes");
    f.editor.formatConnectors("kind", "curve");
    f.editor.formatConnectors("endArrow", "none");
    // Four calls but three steps: an unknown kind records nothing.
    f.editor.formatConnectors("kind", "wiggly");  // not a kind: nothing
    EXPECT_EQ(f.connector(0).label, "yes");
    EXPECT_EQ(f.connector(0).kind, "curve");
    EXPECT_EQ(f.connector(0).endArrow, "none");
    // Editing a selected connector's kind does not change the kind used for new connectors.
    EXPECT_EQ(f.editor.state().connectorKind, "elbow");
    EXPECT_EQ(f.shape(0).text, "");
    EXPECT_EQ(f.editor.state().history.undoCount(), 3u);

    PanelFixture none(kMixed);
    // With no selection, the report says the document is unchanged.
    EXPECT_FALSE(none.editor.formatShapes("text", "x").document);  // nothing selected
}

// Layers are listed bottom first, so layers[0] is "bottom" and layers[1] is "top".
const char* kLayers = R"({"pages":[{"id":"p1","layers":[
  {"id":"bottom","name":"Bottom","objects":[{"id":"a","x":0,"y":0}]},
  {"id":"top","name":"Top","objects":[]}]}]})";

TEST(PanelLayers, ToggleRenameMoveAdd) {
    PanelFixture f(kLayers);
    f.editor.layerAction("visible", "bottom", "");
    EXPECT_FALSE(f.page().layers[0]->visible);
    f.editor.layerAction("locked", "top", "");
    EXPECT_TRUE(f.page().layers[1]->locked);
    f.editor.layerAction("name", "top", "");
    EXPECT_EQ(f.page().layers[1]->name, "");  // a layer's name may become empty
    f.editor.layerAction("up", "top", "");    // already the topmost: nothing
    EXPECT_EQ(f.page().layers[1]->id, "top");
    // Moving the lowest layer down also does nothing; only visible, locked, name, the later "up"
    // and "add" count toward the five steps.
    f.editor.layerAction("down", "bottom", "");
    EXPECT_EQ(f.page().layers[0]->id, "bottom");
    f.editor.layerAction("up", "bottom", "");
    EXPECT_EQ(f.page().layers[1]->id, "bottom");
    f.editor.layerAction("add", "", "");
    ASSERT_EQ(f.page().layers.size(), 3u);
    // The new layer goes last, the topmost, and is named "Layer 3" now that the page holds three
    // layers.
    EXPECT_EQ(f.page().layers[2]->name, "Layer 3");
    EXPECT_EQ(f.editor.state().history.undoCount(), 5u);
}

TEST(PanelPages, RenameTrimsAndDeleteKeepsTheOthers) {
    PanelFixture f(R"({"pages":[{"id":"p1","name":"Page 1"},{"id":"p2","name":"Page 2"},{"id":"p3","name":"Page 3"}],
                     "currentPageId":"p2"})");
    // Leading and trailing spaces and tabs are trimmed.
    f.editor.renamePage("p1", "  Plan \t");
    EXPECT_EQ(f.editor.state().document->pages[0]->name, "Plan");
    f.editor.renamePage("p1", "   ");
    EXPECT_EQ(f.editor.state().document->pages[0]->name, "Plan");  // blanks keep the old name

    // Something is selected first, so the delete can be seen to clear the selection.
    f.selectAll();
    const ChangeReport deleted = f.editor.deletePage();  // the current (second) page
    EXPECT_TRUE(deleted.pageChanged);
    ASSERT_EQ(f.editor.state().document->pages.size(), 2u);
    // Deleting p2 makes the page before it, p1, current.
    EXPECT_EQ(f.editor.state().document->currentPageId, "p1");
    EXPECT_TRUE(f.editor.state().selection.empty());
    f.editor.runCommand("insert-page");
    // Two pages remain, so the new one is named "Page 3" although a page of that name already
    // exists.
    EXPECT_EQ(f.editor.state().document->pages[2]->name, "Page 3");  // a second "Page 3"

    // Switching pages records no step, so the undo that follows takes back the added page.
    f.editor.showPage("p3");
    f.editor.runCommand("edit-undo");  // undoes the added page: the restored document's page is current
    EXPECT_EQ(f.editor.state().document->currentPageId, "p1");

    PanelFixture single(R"({"pages":[{"id":"only"}]})");
    single.editor.deletePage();
    EXPECT_EQ(single.editor.state().document->pages.size(), 1u);
    // Deleting the only page is refused and leaves the document unmodified.
    EXPECT_FALSE(single.editor.state().dirty);
}

TEST(PanelFormat, FieldNumberFollowsNumberFieldText) {
    const struct {
        const char* text;
        std::optional<double> want;
    } cases[] = {{"2.5", 2.5},          {" 3 ", 3},
                 {"1e1", 10},           {".5", 0.5},
                 {"", std::nullopt},    {"abc", std::nullopt},
                 {"2px", std::nullopt}, {"Infinity", std::nullopt},
                 {"nan", std::nullopt}};
    // Surrounding whitespace, exponents and a leading dot parse; an empty string, letters, a
    // trailing unit, infinity and NaN give no number.
    for (const auto& c : cases) EXPECT_EQ(fieldNumber(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace tavrin
