// The keyboard shortcuts: the table itself (first match, Ctrl or Meta, letter case, text-field
// targets), then what the keys do when they reach the Editor.

#include <gtest/gtest.h>

#include "editor/editor_test_support.hpp"
#include "editor/shortcuts.hpp"

namespace tavrin {
namespace {

using namespace tavrin::testing;
using Ids = std::vector<std::string>;

KeyEvent key(std::string k, std::string_view mods = "", std::string code = "") {
    KeyEvent e;
    e.key = std::move(k);
    e.code = std::move(code);
    e.ctrl = mods.find('c') != std::string_view::npos;
    e.meta = mods.find('m') != std::string_view::npos;
    e.shift = mods.find('s') != std::string_view::npos;
    e.alt = mods.find('a') != std::string_view::npos;
    e.targetIsTextField = mods.find('f') != std::string_view::npos;
    return e;
}

TEST(ShortcutTable, FirstMatchingRowActs) {
    // Modifiers: c Ctrl, m Meta, s Shift, a Alt, f the target is a text field. host: inside the
    // desktop program, where the page answers the menu's accelerators too.
    const struct {
        const char* key;
        const char* mods;
        bool host;
        const char* action;
        bool suppress;
        const char* code = "";
    } cases[] = {
        {"z", "c", true, "edit-undo", true},
        {"z", "m", true, "edit-undo", true},
        {"Z", "cs", true, "edit-redo", true},
        {"z", "cs", true, "edit-redo", true},
        {"s", "c", true, "file-save", true},
        {"S", "ms", true, "file-save-as", true},
        {"p", "c", false, "file-print", true},
        {"p", "c", true, "file-print", true},  // inside the host: the menu's accelerator
        {"o", "c", true, "file-open", true},
        {"N", "c", true, "file-new", true},  // Caps Lock: still the letter
        {"d", "c", true, "edit-duplicate", true},
        {"g", "c", true, "arrange-group", true},
        {"G", "cs", true, "arrange-ungroup", true},
        {"a", "c", true, "edit-select-all", true},
        {"A", "m", true, "edit-select-all", true},
        {"x", "c", true, "", false},  // no clipboard commands
        {"Delete", "", true, "edit-delete", true},
        {"Backspace", "", true, "edit-delete", true},
        {"Delete", "csa", true, "edit-delete", true},
        {"Backspace", "m", true, "edit-delete", true},
        {"v", "", true, "tool-select", false},
        {"v", "c", true, "tool-select", false},  // Ctrl+V is the select tool, not a paste
        {"v", "a", true, "tool-select", false},
        {"V", "s", true, "", false},
        {"V", "c", true, "", false},  // tool letters are compared exactly
        {"h", "", true, "tool-pan", false},
        {"H", "", true, "", false},
        {"l", "m", true, "tool-connector", false},
        {"t", "c", true, "tool-text", false},
        {"T", "s", true, "", false},
        {"Escape", "", true, "edit-escape", false},
        {"Escape", "cs", true, "edit-escape", false},
        {"z", "", true, "", false},
        {"a", "", true, "", false},
        {"d", "a", true, "", false},
        {"ArrowLeft", "", true, "", false},
        {"Enter", "", true, "", false},
        {"o", "cs", true, "", false},  // Shift is part of the key
        // The menu's accelerators: answered by the page inside the desktop program only; in a
        // browser they stay the browser's (its zoom, its bookmarks).
        {"+", "c", false, "", false},
        {"+", "cs", true, "view-zoom-in", true},
        {"-", "c", true, "view-zoom-out", true},
        {"0", "c", true, "view-zoom-0", true},
        {"1", "m", true, "view-zoom-fit", true},
        {"b", "c", true, "format-bold", true},
        {"b", "c", false, "", false},
        {"I", "c", true, "format-italic", true},
        {"}", "cs", true, "arrange-front", true, "BracketRight"},  // Shift turns "]" into "}"
        {"{", "cs", true, "arrange-back", true, "BracketLeft"},
        {"]", "c", true, "", false, "BracketRight"},
        // Keys typed into a text field are the field's: none acts in a browser; inside the desktop
        // program files and zoom still do, the diagram and its history never.
        {"z", "cf", true, "", false},
        {"Z", "csf", true, "", false},
        {"a", "cf", true, "", false},
        {"d", "cf", true, "", false},
        {"g", "cf", true, "", false},
        {"b", "cf", true, "", false},
        {"}", "csf", true, "", false, "BracketRight"},
        {"p", "cf", false, "", false},
        {"Delete", "f", true, "", false},
        {"Backspace", "f", true, "", false},
        {"v", "f", true, "", false},
        {"Escape", "f", true, "", false},
        {"s", "cf", false, "", false},
        {"s", "cf", true, "file-save", true},
        {"S", "csf", true, "file-save-as", true},
        {"o", "mf", true, "file-open", true},
        {"n", "cf", true, "file-new", true},
        {"p", "cf", true, "file-print", true},
        {"0", "cf", true, "view-zoom-0", true},
    };
    for (const auto& c : cases) {
        const ShortcutMatch m = matchShortcut(key(c.key, c.mods, c.code), c.host);
        const std::string label = std::string(c.key) + " +" + c.mods + (c.host ? " (host)" : "");
        EXPECT_EQ(m.command, c.action) << label;
        EXPECT_EQ(m.suppressDefault, c.suppress) << label;
    }
}

TEST(ShortcutEditor, KeysRunTheirCommandsThroughTheEditor) {
    Editor e = editorOn(board());
    // Ctrl+A in a text field selects the field's text, not the diagram.
    EXPECT_FALSE(e.keyDown(key("a", "cf"), false, false).suppressDefault);
    EXPECT_TRUE(e.state().selection.empty());
    const ChangeReport all = e.keyDown(key("a", "c"), false, false);
    EXPECT_TRUE(all.suppressDefault);
    EXPECT_EQ(e.state().selection, (Ids{"a", "b", "g1", "g2", "c_ab", "k", "c_bk", "h", "g3"}));

    selectExactly(e, {"a", "b"});
    e.keyDown(key("g", "c"), false, false);
    EXPECT_TRUE(findShape(e, "a")->groupId);
    EXPECT_EQ(findShape(e, "a")->groupId, findShape(e, "b")->groupId);
    e.keyDown(key("G", "ms"), false, false);
    EXPECT_FALSE(findShape(e, "a")->groupId);
    e.keyDown(key("d", "m"), false, false);
    ASSERT_EQ(e.state().selection.size(), 2u);
    EXPECT_EQ(boxOf(e, e.state().selection[0]), (Rect{124, 124, 100, 50}));
    EXPECT_EQ(undoCount(e), 3u);
    e.keyDown(key("z", "c"), false, false);
    EXPECT_EQ(layerContents(e, 0), (Ids{"a", "b", "g1", "g2", "c_ab"}));
    e.keyDown(key("Z", "cs"), false, false);
    EXPECT_EQ(layerContents(e, 0).size(), 7u);

    selectExactly(e, {"a"});
    e.keyDown(key("Backspace", "s"), false, false);
    EXPECT_EQ(findShape(e, "a"), nullptr);
    EXPECT_EQ(findConnector(e, "c_ab"), nullptr);

    // The page's own commands come back to it.
    const struct {
        const char* key;
        const char* mods;
        bool host;
        const char* pageAction;
    } pageKeys[] = {
        {"s", "c", true, "file-save"}, {"s", "cs", true, "file-save-as"}, {"o", "m", true, "file-open"},
        {"n", "c", true, "file-new"},  {"p", "c", false, "file-print"},   {"p", "c", true, "file-print"},
    };
    for (const auto& k : pageKeys) {
        const DocumentPtr before = e.state().document;
        const ChangeReport r = e.keyDown(key(k.key, k.mods), false, k.host);
        EXPECT_EQ(r.pageAction, k.pageAction) << k.key << "+" << k.mods;
        EXPECT_EQ(r.suppressDefault, *k.pageAction != '\0') << k.key << "+" << k.mods;
        EXPECT_EQ(e.state().document, before);
    }
}

TEST(ShortcutEditor, ToolLettersAndEscape) {
    const struct {
        const char* key;
        const char* mods;
        Tool tool;
    } letters[] = {
        {"v", "c", Tool::Select}, {"h", "", Tool::Pan},    {"l", "a", Tool::Connector},
        {"t", "", Tool::Text},    {"V", "s", Tool::Shape}, {"Escape", "", Tool::Select},
    };
    for (const auto& k : letters) {
        Editor e = editorOn(board());
        e.setTool(Tool::Shape);
        const ChangeReport r = e.keyDown(key(k.key, k.mods), false, false);
        EXPECT_EQ(e.state().tool, k.tool) << k.key << "+" << k.mods;
        EXPECT_FALSE(r.suppressDefault) << k.key << ": the letters keep their default action";
    }

    // Escape typed in the in-place editor is the field's: editing and tool stay. From the canvas
    // it ends editing as one step and returns to the select tool.
    Editor e = editorOn(board());
    e.setTool(Tool::Connector);
    e.doubleClick(screenOf(e, {150, 125}));
    e.editText("typed");
    e.keyDown(key("Escape", "f"), false, false);
    EXPECT_EQ(e.state().editingId, "a");
    EXPECT_EQ(e.state().tool, Tool::Connector);
    e.keyDown(key("Escape"), false, false);
    EXPECT_FALSE(e.state().editingId);
    EXPECT_EQ(e.state().tool, Tool::Select);
    EXPECT_FALSE(e.state().activeStencil);
    EXPECT_EQ(findShape(e, "a")->text, "typed");
    EXPECT_EQ(undoCount(e), 1u);
}

}  // namespace
}  // namespace tavrin
