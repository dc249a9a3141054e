// The command table: its rows are whole, no key runs two commands, and every command is
// answered by the core or handed to the page.

#include <gtest/gtest.h>

#include <set>

#include "editor/command_table.hpp"
#include "editor/editor_test_support.hpp"
#include "editor/shortcuts.hpp"

namespace tavrin {
namespace {

using namespace tavrin::testing;

TEST(CommandTable, RowsAreWhole) {
    std::set<std::string_view> ids;
    for (const CommandSpec& c : commandTable()) {
        EXPECT_TRUE(ids.insert(c.id).second) << c.id << " twice";
        EXPECT_NE(c.id.find('-'), std::string_view::npos) << c.id << ": a group word and an action";
        EXPECT_FALSE(c.label.empty()) << c.id;
        // The core runs its own rows; the page's rows have nothing for the core to run.
        EXPECT_EQ(c.run != nullptr, c.owner == CommandOwner::Core) << c.id;
        // Keys typed into a field may save or zoom, never change the diagram behind the field.
        EXPECT_FALSE(c.whileTyping && c.changesDocument) << c.id;
        EXPECT_EQ(findCommand(c.id), &c);
    }
    EXPECT_EQ(findCommand("view-palette-nonesuch"), nullptr);
}

TEST(CommandTable, RunsOrHandsOverEveryRowAndIgnoresOthers) {
    for (const CommandSpec& c : commandTable()) {
        EditorState s = initialEditorState();
        EXPECT_EQ(runCommand(s, c.id), c.owner == CommandOwner::Core ? CommandOutcome::Ran : CommandOutcome::NotMine)
            << c.id;
    }
    EditorState s = initialEditorState();
    for (const char* id : {"", "file", "view-palette-", "view-palette-nonesuch", "edit-undo "})
        EXPECT_EQ(runCommand(s, id), CommandOutcome::Unknown) << id;
}

// Every key a user can press, with every mix of modifiers, in a browser and in the desktop
// program: at most one command may answer it.
TEST(CommandTable, NoKeyRunsTwoCommands) {
    std::vector<std::pair<std::string, std::string>> keys;  // key, code
    for (char c = 'a'; c <= 'z'; ++c) {
        keys.emplace_back(std::string(1, c), "");
        keys.emplace_back(std::string(1, static_cast<char>(c - 'a' + 'A')), "");
    }
    for (char c = '0'; c <= '9'; ++c) keys.emplace_back(std::string(1, c), "");
    for (const char* k : {"+", "-", "=", "_", "Delete", "Backspace", "Escape", "Enter", "Tab", " ", "F1"})
        keys.emplace_back(k, "");
    keys.insert(
        keys.end(),
        {{"]", "BracketRight"}, {"}", "BracketRight"}, {"[", "BracketLeft"}, {"{", "BracketLeft"}, {"+", "NumpadAdd"}});

    int answered = 0;
    for (const auto& [key, code] : keys) {
        for (int mods = 0; mods < 16; ++mods) {
            KeyEvent e;
            e.key = key;
            e.code = code;
            e.ctrl = mods & 1;
            e.meta = mods & 2;
            e.shift = mods & 4;
            e.alt = mods & 8;
            for (const bool host : {false, true}) {
                std::set<std::string_view> commands;
                for (const CommandSpec& c : commandTable()) {
                    for (const PageKey& k : c.keys)
                        if (!(k.withoutHost && host) && chordMatches(k.chord, e)) commands.insert(c.id);
                    if (host && !c.accelerator.empty() && chordMatches(c.accelerator, e)) commands.insert(c.id);
                }
                EXPECT_LE(commands.size(), 1u) << key << " mods " << mods << (host ? " (host)" : "");
                answered += !commands.empty();
            }
        }
    }
    EXPECT_GT(answered, 100);  // the probe did reach the table
}

TEST(CommandTable, EnabledAndActiveFollowTheState) {
    Editor e = editorOn(board());
    const auto enabled = [&](std::string_view id) { return commandEnabled(*findCommand(id), e.state()); };
    const auto active = [&](std::string_view id) { return commandActive(*findCommand(id), e.state()); };

    EXPECT_FALSE(enabled("edit-undo"));
    EXPECT_FALSE(enabled("edit-duplicate"));
    EXPECT_TRUE(enabled("arrange-front"));  // always, as the right-click menu shows it
    selectExactly(e, {"a", "c_ab"});
    EXPECT_TRUE(enabled("arrange-group"));  // two objects, though only one shape
    EXPECT_FALSE(enabled("arrange-align-left"));
    selectExactly(e, {"a", "b"});
    EXPECT_TRUE(enabled("arrange-align-left"));
    EXPECT_FALSE(enabled("arrange-distribute-h"));
    EditorState s = e.state();
    s.selection.push_back("nothing");  // ids naming nothing do not count
    EXPECT_FALSE(commandEnabled(*findCommand("arrange-distribute-h"), s));
    s.selection.push_back("g1");
    EXPECT_TRUE(commandEnabled(*findCommand("arrange-distribute-h"), s));
    e.runCommand("edit-duplicate");
    EXPECT_TRUE(enabled("edit-undo"));
    EXPECT_FALSE(enabled("edit-redo"));

    EXPECT_TRUE(active("tool-select"));
    EXPECT_TRUE(active("format-connector-elbow"));
    e.runCommand("format-connector-curve");
    e.runCommand("tool-connector");
    EXPECT_FALSE(active("format-connector-elbow"));
    EXPECT_TRUE(active("format-connector-curve"));
    EXPECT_TRUE(active("tool-connector"));
    EXPECT_FALSE(active("tool-select"));
}

}  // namespace
}  // namespace tavrin
