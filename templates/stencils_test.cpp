// The palette's entries, and how picking one arms the canvas and what clears it again.

#include "templates/stencils.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/editor_test_support.hpp"
#include "model/constructors.hpp"

namespace tavrin {
namespace {

using namespace tavrin::testing;

// A cursor walks STENCIL_GROUPS forward as the entries go by and never moves back, so an entry
// whose group came earlier pushes the cursor past the end and fails the bound check.
TEST(Stencils, EntriesComeGroupByGroupInThePalettesOrder) {
    std::vector<std::string> order;
    std::size_t group = 0;
    for (const Stencil& s : stencils()) {
        order.push_back(std::string(s.id));
        // Every stencil's kind must be a shape kind the model knows.
        EXPECT_TRUE(isShapeKind(s.kind)) << s.id;
        EXPECT_NE(s.kind, "triangle") << "the triangle has no stencil";
        // The groups never come back once left: each one's entries stand together.
        while (group < STENCIL_GROUPS.size() && STENCIL_GROUPS[group] != s.group) ++group;
        EXPECT_LT(group, STENCIL_GROUPS.size()) << s.id << " is out of its group's order";
    }
    EXPECT_EQ(order, (std::vector<std::string>{"process", "decision", "start", "data", "document", "person", "team",
                                               "note", "cloud", "arrow", "text", "ellipse"}));
    EXPECT_EQ(findStencil("cloud")->label, "Idea");
    EXPECT_EQ(findStencil("start")->label, "Start / End");
    // The lookup is case-sensitive: "Cloud" finds nothing although "cloud" exists.
    EXPECT_EQ(findStencil("Cloud"), nullptr);
}

TEST(Stencils, PickingArmsTheToolForTheKind) {
    const struct {
        std::string_view id;
        Tool tool;
        std::string_view kind;
    } cases[] = {
        {"person", Tool::Shape, "round-rect"},
        {"decision", Tool::Shape, "diamond"},
        {"team", Tool::Shape, "rect"},
        {"text", Tool::Text, "text"},
    };
    for (const auto& c : cases) {
        Editor e;
        // Starting from the connector tool shows that picking replaces whatever tool was armed.
        e.setTool(Tool::Connector);
        const ChangeReport r = e.pickStencil(c.id);
        EXPECT_TRUE(r.tool) << c.id;
        // Picking reports a tool change but no document change.
        EXPECT_FALSE(r.document) << c.id << ": picking places nothing";
        EXPECT_EQ(e.state().activeStencil, std::string(c.id));
        EXPECT_EQ(e.state().tool, c.tool) << c.id;
        EXPECT_EQ(e.state().shapeKind, c.kind) << c.id;
    }
    // An unknown entry leaves everything as it was.
    Editor e;
    // A known entry is picked first, so the unknown pick must leave these fields holding "note"
    // rather than merely leave them empty.
    e.pickStencil("note");
    EXPECT_FALSE(e.pickStencil("triangle").tool);
    EXPECT_EQ(e.state().activeStencil, "note");
    EXPECT_EQ(e.state().shapeKind, "note");
}

// The next press draws the kind with its own default text; the stencil's label is not given to
// the shape. A shape without default text opens for typing.
TEST(Stencils, ThePressAfterPickingDrawsTheKind) {
    const struct {
        std::string_view stencil, kind, text;
        bool editing;
    } cases[] = {
        {"person", "round-rect", "", true},
        {"decision", "diamond", "Decision", false},
        {"cloud", "cloud", "Idea", false},
        {"text", "text", "Text", true},
    };
    for (const auto& c : cases) {
        // One empty layer, so the shape the click draws is the page's only shape.
        Editor e = editorOn(documentOf({pageWith({layerOf({})})}));
        e.pickStencil(c.stencil);
        // Person has no default text and opens for typing; decision and cloud get their kind's
        // default text; the text kind gets "Text" and still opens for typing.
        click(e, {200, 200});
        const auto shapes = pageShapes(currentPageOf(e));
        ASSERT_EQ(shapes.size(), 1u) << c.stencil;
        EXPECT_EQ(shapes[0]->kind, c.kind);
        EXPECT_EQ(shapes[0]->text, c.text) << c.stencil;
        EXPECT_EQ(e.state().editingId.has_value(), c.editing) << c.stencil;
        EXPECT_EQ(e.state().activeStencil, std::string(c.stencil)) << "drawing keeps the stencil";
    }
}

// Arming shapes again, by the shape tool or an insert command, keeps the stencil; any other
// toolbar tool or Escape clears it.
TEST(Stencils, OnlyOtherToolsAndEscapeClearTheStencil) {
    const struct {
        std::string_view what;
        void (*act)(Editor&);
        bool kept;
    } cases[] = {
        {"the toolbar's shape buttons",
         [](Editor& e) {
             // Choosing the shape tool keeps the stencil even when the shape kind is set to one
             // that differs from the stencil's.
             e.setShapeKind("rect");
             e.setTool(Tool::Shape);
         },
         true},
        {"the menu's insert commands", [](Editor& e) { e.runCommand("insert-ellipse"); }, true},
        {"the menu's text", [](Editor& e) { e.runCommand("insert-text"); }, true},
        {"the toolbar's select", [](Editor& e) { e.setTool(Tool::Select); }, false},
        {"the toolbar's hand", [](Editor& e) { e.setTool(Tool::Pan); }, false},
        {"the toolbar's text", [](Editor& e) { e.setTool(Tool::Text); }, false},
        {"the toolbar's connector", [](Editor& e) { e.setTool(Tool::Connector); }, false},
        {"Escape", [](Editor& e) { e.keyDown(KeyEvent{.key = "Escape"}, false, false); }, false},
    };
    for (const auto& c : cases) {
        Editor e;
        e.pickStencil("note");
        c.act(e);
        // Each case starts from a fresh editor with "note" picked, so no case depends on the one
        // before.
        EXPECT_EQ(e.state().activeStencil.has_value(), c.kept) << c.what;
    }
}

}  // namespace
}  // namespace tavrin
