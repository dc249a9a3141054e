// The window-free parts of the desktop program: the menu table, the accelerators as GTK spells
// them, the launch paths, the bridge's messages and the page assets.

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "editor/command_table.hpp"
#include "host/native/addresses.hpp"
#include "host/native/app_config.hpp"
#include "host/native/app_menu.hpp"
#include "host/native/bridge_message.hpp"
#include "host/native/command_args.hpp"
#include "host/native/file_system.hpp"
#include "host/native/gtk/accelerator_text.hpp"
#include "host/native/launch_paths.hpp"
#include "host/native/page_assets.hpp"
#include "host/native/page_request.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Pins the menu bar's shape: eight top-level menus in a fixed label order, and the number of rows
// in each, separators and standard items included. The counts sum to 82 (14+9+20+8+18+6+4+3), the
// total the id count in the next test depends on, so adding or moving any row must be mirrored in
// both tests.
TEST(AppMenu, EightMenusWithTheirRowsInOrder) {
    const auto& menus = applicationMenu();
    std::vector<std::string> labels;
    std::vector<std::size_t> rows;
    for (const auto& m : menus) {
        labels.emplace_back(m.label);
        rows.push_back(m.rows.size());
    }
    EXPECT_EQ(labels,
              (std::vector<std::string>{"File", "Edit", "View", "Insert", "Arrange", "Format", "Window", "Help"}));
    EXPECT_EQ(rows, (std::vector<std::size_t>{14, 9, 20, 8, 18, 6, 4, 3}));
    // The last row of the last menu is the About item, checked both by its label and by its id.
    EXPECT_EQ(menus.back().rows.back().label, "About Tavrin");
    EXPECT_EQ(menus.back().rows.back().id, "help-about");
}

// Walks every row of every menu. Command rows must each have a distinct id, a non-empty label, a
// hyphen in the id and, if they have an accelerator, one that converts to GTK text. Every other
// row must have no id.
TEST(AppMenu, CommandItemsHaveUniqueIdsOfTheirGroupAndStandardItemsNone) {
    std::set<std::string_view> ids;
    int standard = 0;
    for (const auto& m : applicationMenu()) {
        for (const auto& row : m.rows) {
            if (row.kind == MenuRow::Kind::Command) {
                // set::insert returns false in .second when the id is already present, so a
                // duplicate id fails here and the failure message names it.
                EXPECT_TRUE(ids.insert(row.id).second) << row.id;
                EXPECT_FALSE(row.label.empty()) << row.id;
                // Each id must contain a '-', as in "help-about"; the test name ties this to the
                // id's group.
                EXPECT_NE(row.id.find('-'), std::string_view::npos) << row.id;
                // Every accelerator in the table must be one GTK can bind.
                if (!row.accelerator.empty()) EXPECT_NE(gtkAcceleratorText(row.accelerator), "") << row.id;
            } else {
                // Separators and standard items are told apart only by their kind, and neither may
                // carry an id.
                EXPECT_TRUE(row.id.empty());
                if (row.kind == MenuRow::Kind::Standard) ++standard;
            }
        }
    }
    // Every insert above had to succeed, so the set holds exactly one entry per command row, and
    // its size is therefore the number of command rows.
    EXPECT_EQ(ids.size(), 61u);  // 82 rows less 13 separators and 8 standard items
    EXPECT_EQ(standard, 8);      // Close twice, Cut, Copy, Paste, Select All, Minimize, Maximize
}

// Each command id runs against a fresh initial editor state, so no command can change the outcome
// of a later one.
TEST(AppMenu, EveryCommandItemIsAnsweredByTheCoreOrHandedToThePage) {
    for (const auto& m : applicationMenu()) {
        for (const auto& row : m.rows) {
            if (row.kind != MenuRow::Kind::Command) continue;
            EditorState s = initialEditorState();
            const CommandOutcome outcome = runCommand(s, row.id);
            // runCommand must recognize every id in the menu; an Unknown outcome means the menu
            // names a command the command table lacks.
            EXPECT_NE(outcome, CommandOutcome::Unknown) << row.id;
            // The equality works both ways: Ran is expected exactly when the command table lists
            // the core as owner, so commands with any other owner must produce a different
            // outcome.
            EXPECT_EQ(outcome == CommandOutcome::Ran, findCommand(row.id)->owner == CommandOwner::Core) << row.id;
        }
    }
    // Ties the About label to the configured product name, not to the literal text used in the
    // first test.
    EXPECT_EQ(applicationMenu().back().rows.back().label, "About " + std::string(app_config::kProductName));
}

// Pairs accelerators written in the menu table's notation with the GTK text expected for each.
// CmdOrCtrl becomes <Control>, modifiers keep their order, and each key is lowercased or given its
// GTK key name (plus, minus, bracketright, BackSpace).
TEST(AcceleratorText, SpelledAsGtkParsesThem) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"CmdOrCtrl+N", "<Control>n"},
        {"CmdOrCtrl+Shift+S", "<Control><Shift>s"},
        {"CmdOrCtrl+Plus", "<Control>plus"},
        {"CmdOrCtrl+-", "<Control>minus"},
        {"CmdOrCtrl+0", "<Control>0"},
        {"CmdOrCtrl+Shift+]", "<Control><Shift>bracketright"},
        {"CmdOrCtrl+Shift+[", "<Control><Shift>bracketleft"},
        {"Backspace", "BackSpace"},
        {"", ""},
        {"Hyper+Q", ""},
        {"CmdOrCtrl+F13", ""},
    };
    // An empty result marks text that GTK cannot bind: empty input, an unknown modifier such as
    // Hyper, or an unsupported key such as F13. The menu test above relies on this to reject bad
    // entries in the table.
    for (const auto& [given, expected] : cases) EXPECT_EQ(gtkAcceleratorText(given), expected) << given;
}

// Builds a fresh temporary directory holding plan.tavrin, a file whose name starts with a dash, a
// file with a non-ASCII name and a subfolder. It then makes that directory the working directory,
// so relative launch arguments resolve inside it.
class LaunchPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A random suffix keeps separate or leftover runs from sharing a directory.
        dir = fs::temp_directory_path() / ("tavrin-launch-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "folder");
        std::ofstream(dir / "plan.tavrin") << "x";
        std::ofstream(dir / "-dash.tavrin") << "x";
        // The accented name goes through fsPath rather than straight into fs::path, in line with
        // the UTF-8 rule noted at kAccented.
        std::ofstream(dir / fsPath(kAccented)) << "x";
        // The previous working directory is saved here and restored first in TearDown, so the
        // directory is no longer the process's working directory when it is removed.
        previous = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    // A name outside ASCII, as UTF-8: Windows must not read it in the local code page.
    static constexpr const char* kAccented = "Pl\u00e4ne \u5e73\u9762.tavrin";
    fs::path dir, previous;
};

// Arguments that name an existing file or folder are kept in their given order and spelling,
// whether relative or absolute, and a repeated plan.tavrin is kept both times. "--verbose", the
// missing file and the empty string are dropped. "-dash.tavrin" is dropped as well, even though
// the file exists.
TEST_F(LaunchPathsTest, KeepsExistingPathsAsGivenInOrder) {
    const std::string absolute = pathText(dir / "plan.tavrin");
    const std::vector<std::string> given = {"--verbose",    "missing.tavrin", "",       "plan.tavrin", kAccented,
                                            "-dash.tavrin", "folder",         absolute, "plan.tavrin"};
    EXPECT_EQ(collectLaunchPaths(given),
              (std::vector<std::string>{"plan.tavrin", kAccented, "folder", absolute, "plan.tavrin"}));
    // An empty argument list gives an empty result.
    EXPECT_TRUE(collectLaunchPaths({}).empty());
}

// The arguments come back as their JSON text and are not parsed further, so the space inside the
// path survives unchanged.
TEST(BridgeCall, ReadsTheCommandAndTheArgumentsText) {
    auto call = parseBridgeCall(R"({"command":"read_file_bytes","args":{"path":"/tmp/a b"}})");
    ASSERT_TRUE(call.ok()) << call.message();
    EXPECT_EQ(call.value().command, "read_file_bytes");
    EXPECT_EQ(call.value().argsJson, R"({"path":"/tmp/a b"})");

    // A call without "args" still gets an empty JSON object as its argument text.
    auto bare = parseBridgeCall(R"({"command":"permit_exit"})");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare.value().argsJson, "{}");
}

// Each of these is refused: empty text, a non-object, a missing or non-string command, args that
// are not an object, text after the closing brace, and broken JSON inside args.
TEST(BridgeCall, RefusesMalformedCalls) {
    for (std::string_view bad : {"", "[]", R"({"args":{}})", R"({"command":5})", R"({"command":"x","args":[1]})",
                                 R"({"command":"x"} trailing)", R"({"command":"x","args":{"a":})"}) {
        EXPECT_FALSE(parseBridgeCall(bad).ok()) << bad;
    }
}

// The value is placed into the envelope as raw JSON (the array appears unquoted), while the error
// is text that is escaped into a JSON string.
TEST(BridgeReply, EnvelopesAValueOrAFailureText) {
    EXPECT_EQ(bridgeReplyJson({true, "[1,2]", {}}), R"({"ok":true,"value":[1,2]})");
    EXPECT_EQ(bridgeReplyJson({false, {}, "Could not read \"a\": gone"}),
              R"({"ok":false,"error":"Could not read \"a\": gone"})");
}

// A payload is data: quotes, line breaks and script-looking text arrive as a string literal.
TEST(EventDelivery, PayloadTravelsAsOneStringLiteral) {
    // The payload, here itself JSON, is re-encoded as one JS string literal, so the page receives
    // text. The && guard makes the script do nothing on a page that has no handler.
    EXPECT_EQ(eventDeliveryScript("app-menu", R"("file-save")"),
              R"(window.__tavrinHostEvent && window.__tavrinHostEvent("app-menu","\"file-save\"");)");
    // The payload contains a quote, a closing parenthesis and a comment marker. The expected
    // script escapes every quote and backslash, so the text stays inside the literal.
    const std::string script = eventDeliveryScript("app-open-path", "[\"a\\\");alert(1);//\\nb\"]");
    EXPECT_EQ(
        script,
        R"(window.__tavrinHostEvent && window.__tavrinHostEvent("app-open-path","[\"a\\\");alert(1);//\\nb\"]");)");
}

// Only the origin followed by a slash counts as the page. The bare origin and a longer host that
// merely begins with the origin are both rejected.
TEST(Addresses, OnlyTheAppsOwnOriginIsThePage) {
    const std::string origin(app_config::kPageOrigin);
    const std::pair<std::string, bool> page[] = {
        {origin + "/index.html", true},    {origin + "/", true},          {origin, false},
        {origin + "le/index.html", false}, {"file:///index.html", false}, {"https://app/", false},
    };
    for (const auto& [uri, expected] : page) EXPECT_EQ(isPageAddress(uri), expected) << uri;
    // isWebAddress accepts https and rejects both the file and javascript schemes.
    EXPECT_TRUE(isWebAddress("https://example.org/"));
    EXPECT_FALSE(isWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(isWebAddress("javascript:alert(1)"));
}

// Decisions depend on address, user gesture and new-window request. The page is shown only in the
// existing window. Web addresses go to the browser only after a gesture, whether or not a new
// window was requested. Other schemes are refused.
TEST(Addresses, OnlyThePageIsShownAndOnlyChosenWebAddressesLeave) {
    const std::string page = std::string(app_config::kPageOrigin) + "/index.html";
    const struct {
        std::string uri;
        bool userGesture;
        bool newWindow;
        Navigation decided;
    } cases[] = {
        {page, false, false, Navigation::Show},
        {page, true, true, Navigation::Refuse},  // never a second window, not even of the page
        {"https://example.org/help", true, false, Navigation::OpenInBrowser},
        {"http://example.org/", true, true, Navigation::OpenInBrowser},
        {"https://example.org/", false, false, Navigation::Refuse},  // a script alone leaves nothing
        {"file:///C:/Windows/win.ini", true, false, Navigation::Refuse},
        {"javascript:alert(1)", true, false, Navigation::Refuse},
    };
    for (const auto& c : cases) EXPECT_EQ(decideNavigation(c.uri, c.userGesture, c.newWindow), c.decided) << c.uri;
}

// A channel message wraps a bridge call as a string alongside a numeric id, and unknown fields
// such as "extra" are ignored. The reply echoes the id and embeds the reply JSON as a string.
TEST(BridgeChannel, CallsAndRepliesTravelWithTheirNumber) {
    const auto call = parseChannelCall(R"({"id":41,"call":"{\"command\":\"permit_exit\"}","extra":[1]})");
    ASSERT_TRUE(call.ok()) << call.message();
    EXPECT_EQ(call.value().id, 41);
    // The inner call text is parsed with parseBridgeCall, so the channel layer adds only the id.
    EXPECT_EQ(parseBridgeCall(call.value().call).value().command, "permit_exit");
    EXPECT_EQ(channelReplyJson(41, R"({"ok":true,"value":null})"),
              R"({"id":41,"reply":"{\"ok\":true,\"value\":null}"})");

    // The id must be present and be a non-negative whole number; 1e300 is refused as well. The
    // call must be a string, not an object, and trailing text or a top-level array is refused.
    const std::string_view refused[] = {
        R"({"call":"{}"})",
        R"({"id":-1,"call":"{}"})",
        R"({"id":1.5,"call":"{}"})",
        R"({"id":"1","call":"{}"})",
        R"({"id":1,"call":{}})",
        R"({"id":1})",
        R"([1,"{}"])",
        R"({"id":1,"call":"{}"} x)",
        R"({"id":1e300,"call":"{}"})",
    };
    for (const auto json : refused) EXPECT_FALSE(parseChannelCall(json).ok()) << json;
}

// The dialogs' filter lists go through the same argument checks as the host commands.
TEST(CommandArgs, FileFilterListsAreCheckedLikeEveryArgument) {
    // Two named arguments: a text title and a list of file filters.
    const ArgSpec specs[] = {{"title", ArgType::Text}, {"filters", ArgType::FileFilters}};
    // Unknown keys, both at the top level ("extra") and inside a filter ("other"), are ignored
    // rather than refused.
    auto good =
        parseCommandArgs("dialog_open", specs,
                         R"({"title":"Open diagram","filters":[{"name":"Tavrin diagram","extensions":["tavrin"]},)"
                         R"({"name":"All files","extensions":["*"],"other":1}],"extra":true})");
    ASSERT_TRUE(good.ok()) << good.message();
    const auto& filters = good.value().filters("filters");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].name, "Tavrin diagram");
    EXPECT_EQ(filters[1].extensions, std::vector<std::string>{"*"});

    // Every malformed filter shape gives this same message. A missing argument and unparsable JSON
    // each get their own message, and all messages start with the command name.
    const std::string wrong =
        R"(invalid arguments for command dialog_open: argument "filters" must be an array of {name, extensions} objects)";
    const std::pair<std::string_view, std::string> bad[] = {
        {R"({"title":"t","filters":{}})", wrong},
        {R"({"title":"t","filters":[{"name":"x"}]})", wrong},
        {R"({"title":"t","filters":[{"name":"x","extensions":[1]}]})", wrong},
        {R"({"title":"t","filters":[7]})", wrong},
        {R"({"title":"t"})", R"(invalid arguments for command dialog_open: missing argument "filters")"},
        {R"({"title":"t","filters":[)",
         "invalid arguments for command dialog_open: expected one JSON object of named arguments"},
    };
    for (const auto& [json, message] : bad) {
        auto r = parseCommandArgs("dialog_open", specs, json);
        ASSERT_FALSE(r.ok()) << json;
        EXPECT_EQ(r.message(), message) << json;
    }
}

// Produces zlib-format data at level 9, as the packed assets are. compressBound sizes the buffer
// for the worst case, compress2 writes the real length back into size, and resize then trims the
// buffer to that length.
std::string deflated(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    out.resize(size);
    return out;
}

TEST(PageAssets, FoundByPathAndInflatedWhole) {
    // The 5000 identical bytes compress to far fewer bytes than the inflated size recorded next to
    // them.
    const std::string html = "<!doctype html><title>Tavrin</title>", wasm(5000, '\x01');
    const std::string packedHtml = deflated(html), packedWasm = deflated(wasm);
    auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    // Each entry gives path, packed bytes, packed length and inflated length. "broken.js" gets
    // only the first half of its packed bytes, and "wrong-size.js" claims one byte more than the
    // real HTML, so neither inflates successfully.
    const PageAsset assets[] = {
        {"index.html", bytes(packedHtml), packedHtml.size(), html.size()},
        {"tavrin-core.wasm", bytes(packedWasm), packedWasm.size(), wasm.size()},
        {"broken.js", bytes(packedWasm), packedWasm.size() / 2, wasm.size()},
        {"wrong-size.js", bytes(packedHtml), packedHtml.size(), html.size() + 1},
    };
    ASSERT_NE(findPageAsset(assets, "tavrin-core.wasm"), nullptr);
    EXPECT_EQ(inflatePageAsset(*findPageAsset(assets, "tavrin-core.wasm")).value(), wasm);
    EXPECT_EQ(inflatePageAsset(*findPageAsset(assets, "index.html")).value(), html);
    // Lookup matches the path exactly: "../" is not normalised away, and case must match.
    EXPECT_EQ(findPageAsset(assets, "../index.html"), nullptr);
    EXPECT_EQ(findPageAsset(assets, "INDEX.HTML"), nullptr);
    EXPECT_FALSE(inflatePageAsset(*findPageAsset(assets, "broken.js")).ok());
    EXPECT_FALSE(inflatePageAsset(*findPageAsset(assets, "wrong-size.js")).ok());
}

// Full addresses map to assets. "/" serves index.html, any query or fragment is dropped, and a
// doubled slash still finds main.js. Missing names, "../" and other origins are refused.
TEST(PageAssets, RequestsByAddressFindTheFileWithoutQueryOrFragment) {
    const std::string html = "<!doctype html>", js = "export {};";
    const std::string packedHtml = deflated(html), packedJs = deflated(js);
    auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    const PageAsset assets[] = {
        {"index.html", bytes(packedHtml), packedHtml.size(), html.size()},
        {"main.js", bytes(packedJs), packedJs.size(), js.size()},
    };
    const std::string origin(app_config::kPageOrigin);
    const struct {
        std::string uri;
        std::string body;  // empty: refused
        std::string_view mediaType;
    } cases[] = {
        {origin + "/", html, "text/html"},
        {origin + "/index.html?x=1#top", html, "text/html"},
        {origin + "//main.js", js, "text/javascript"},
        {origin + "/main.js#a", js, "text/javascript"},
        {origin + "/missing.js", "", ""},
        {origin + "/../index.html", "", ""},
        {"https://example.org/index.html", "", ""},
    };
    for (const auto& c : cases) {
        const auto answered = answerPageRequest(assets, c.uri);
        // A request succeeds exactly when a body is expected, so an empty expected body marks a
        // refusal.
        EXPECT_EQ(answered.ok(), !c.body.empty()) << c.uri;
        if (!answered.ok()) continue;
        EXPECT_EQ(answered.value().body, c.body) << c.uri;
        EXPECT_EQ(answered.value().mediaType, c.mediaType) << c.uri;
    }
}

// The media type comes from the extension alone, and a name without an extension falls back to
// application/octet-stream.
TEST(PageAssets, MediaTypesByExtension) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"tavrin-core.wasm", "application/wasm"}, {"index.html", "text/html"},
        {"main.js", "text/javascript"},           {"main.css", "text/css"},
        {"tavrin-icon.png", "image/png"},         {"README", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(pageAssetMediaType(path), type) << path;
}

}  // namespace
}  // namespace tavrin
