// The canvas's right-click menu: its entries and when they are enabled, where it opens, and
// that choosing an entry acts on the selection as it is.

#include <gtest/gtest.h>

#include "editor/context_menu.hpp"
#include "editor/editor_test_support.hpp"

namespace tavrin {
namespace {

using namespace tavrin::testing;
using Ids = std::vector<std::string>;

TEST(ContextMenu, EntriesInOrderWithTheirEnabledStates) {
    // The ids need not exist in any document; only how many are selected varies between the rows
    // below.
    const auto selecting = [](std::size_t n) {
        EditorState s = initialEditorState();
        for (std::size_t i = 0; i < n; ++i) s.selection.push_back("x" + std::to_string(i));
        return s;
    };
    const std::vector<ContextMenuEntry> entries = contextMenuEntries(selecting(0));
    const struct {
        const char* id;
        const char* label;
        const char* hint;
        const char* command;
    } want[] = {
        {"cut-front", "Bring to Front", "", "arrange-front"},
        {"cut-back", "Send to Back", "", "arrange-back"},
        {"", "", "", ""},
        {"cut-dup", "Duplicate", "\u2318D", "edit-duplicate"},
        {"cut-del", "Delete", "", "edit-delete"},
        {"", "", "", ""},
        {"cut-group", "Group", "", "arrange-group"},
        {"cut-ungroup", "Ungroup", "", "arrange-ungroup"},
    };
    // ASSERT stops here on a size mismatch, so the indexed loop never reads past want.
    ASSERT_EQ(entries.size(), std::size(want));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].id, want[i].id) << i;
        EXPECT_EQ(entries[i].label, want[i].label) << i;
        EXPECT_EQ(entries[i].hint, want[i].hint) << i;
        EXPECT_EQ(entries[i].command, want[i].command) << i;
    }

    // Enabled: front, back, duplicate, delete, group, ungroup.
    const struct {
        // Front, back and ungroup are enabled even with nothing selected. Duplicate and delete
        // need one selected id, and group needs two or more.
        std::size_t selected;
        std::vector<bool> enabled;
    } states[] = {
        {0, {true, true, false, false, false, true}},
        {1, {true, true, true, true, false, true}},
        {2, {true, true, true, true, true, true}},
        {9, {true, true, true, true, true, true}},
    };
    // Separators have an empty id and are skipped, so the collected flags line up with the six
    // rows in menu order.
    for (const auto& s : states) {
        std::vector<bool> enabled;
        for (const ContextMenuEntry& e : contextMenuEntries(selecting(s.selected)))
            if (!e.id.empty()) enabled.push_back(e.enabled);
        EXPECT_EQ(enabled, s.enabled) << s.selected << " selected";
    }
}

TEST(ContextMenu, OpensAtThePointerKeptInsideTheWindow) {
    // A menu of 196 by 200 in a window of 1000 by 800 unless stated.
    const struct {
        const char* name;
        Point pointer;
        double windowW, windowH;
        Point want;
    } cases[] = {
        {"room enough: at the pointer", {100, 100}, 1000, 800, {100, 100}},
        {"near the right edge: moved left to 8 from it", {950, 100}, 1000, 800, {796, 100}},
        {"near the bottom edge: moved up", {100, 700}, 1000, 800, {100, 592}},
        {"in the corner: both", {990, 790}, 1000, 800, {796, 592}},
        {"exactly fitting stays", {796, 592}, 1000, 800, {796, 592}},
        {"a window smaller than the menu: 8 from the left and top", {100, 100}, 150, 150, {8, 8}},
        {"near the top-left corner it is not pushed inwards", {3, 5}, 1000, 800, {3, 5}},
    };
    // For the bottom edge, 800-200-8 gives 592. In the 150 by 150 window, 150-196-8 is negative,
    // so the max lifts both coordinates to 8.
    for (const auto& c : cases)
        EXPECT_EQ(contextMenuPosition(c.pointer, 196, 200, c.windowW, c.windowH), c.want) << c.name;
}

TEST(ContextMenu, ChoosingAnEntryActsOnTheSelectionAsItIs) {
    const struct {
        const char* name;
        Ids selection;
        const char* entry;
        bool changes;
    } cases[] = {
        {"Duplicate is disabled with nothing selected", {}, "cut-dup", false},
        {"Delete is disabled with nothing selected", {}, "cut-del", false},
        {"Group is enabled for a shape and a connector but groups nothing", {"a", "c_ab"}, "cut-group", false},
        {"Ungroup is enabled with nothing to ungroup", {}, "cut-ungroup", false},
        {"a separator is no entry", {"a"}, "", false},
        {"an unknown entry", {"a"}, "cut-copy", false},
        {"a command id is not an entry id", {"a"}, "edit-delete", false},
        {"Delete", {"a"}, "cut-del", true},
        {"Duplicate", {"a"}, "cut-dup", true},
        {"Bring to Front", {"a"}, "cut-front", true},
        {"Send to Back", {"c_ab"}, "cut-back", true},
        {"Group", {"a", "b"}, "cut-group", true},
        {"Ungroup", {"g2"}, "cut-ungroup", true},
    };
    // An enabled entry can still change nothing, as Group with a shape and a connector or Ungroup
    // with no group shows. Separators, unknown ids and command ids are not entry ids and do
    // nothing.
    for (const auto& c : cases) {
        // Each case starts from a fresh editor on the board, so no choice carries over into the
        // next case.
        Editor e = editorOn(board());
        selectExactly(e, c.selection);
        const DocumentPtr before = e.state().document;
        const ChangeReport r = e.contextMenuChoice(c.entry);
        // The reported flag is checked against the document pointer and the undo count, and each
        // change must add exactly one undo step.
        EXPECT_EQ(r.document, c.changes) << c.name;
        EXPECT_EQ(e.state().document != before, c.changes) << c.name;
        EXPECT_EQ(undoCount(e), c.changes ? 1u : 0u) << c.name;
    }
    // The entries run the same commands as the menu.
    Editor e = editorOn(board());
    selectExactly(e, {"a"});
    e.contextMenuChoice("cut-del");
    // After a is deleted, layer 0 holds b, g1 and g2 in that order.
    EXPECT_EQ(layerContents(e, 0), (Ids{"b", "g1", "g2"}));
    selectExactly(e, {"b"});
    e.contextMenuChoice("cut-back");
    // Sending b to the back and then to the front leaves it last in the layer, so the last
    // position in layer order is the front.
    e.contextMenuChoice("cut-front");
    EXPECT_EQ(layerContents(e, 0), (Ids{"g1", "g2", "b"}));
}

}  // namespace
}  // namespace tavrin
