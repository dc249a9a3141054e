// The window operations the host grants the page, and its move and resize events, against a
// window that stands in for the platform's: arguments are checked before the window is touched,
// reads come in physical pixels, a window that has gone fails every call, and only a page that
// listens hears the events.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/native/bridge_message.hpp"
#include "host/native/host_app.hpp"

namespace tavrin {
namespace {

// A HostShell the tests drive directly: present decides whether the three getters answer, setters
// and page scripts are only recorded, and both dialogs answer at once as cancelled.
class StandInWindow final : public HostShell {
public:
    bool present = true;
    double scale = 2;
    PhysicalSize size{2000, 1400};
    PhysicalPosition position{-60, 40};
    std::vector<LogicalSize> sizesSet;
    std::vector<LogicalPosition> positionsSet;
    std::vector<std::string> scripts;

    void runPageScript(const std::string& script) override { scripts.push_back(script); }
    void showOpenDialog(const FileDialogRequest&, DialogDone done) override { done(std::nullopt); }
    void showSaveDialog(const FileDialogRequest&, DialogDone done) override { done(std::nullopt); }
    // Destroying only clears present, so afterwards every getter returns nothing, as for a window
    // that has gone.
    void destroyMainWindow() override { present = false; }
    void endProgram(int) override {}
    void openInBrowser(const std::string&) override {}
    std::optional<double> scaleFactor() const override { return present ? std::optional(scale) : std::nullopt; }
    std::optional<PhysicalSize> innerSize() const override { return present ? std::optional(size) : std::nullopt; }
    std::optional<PhysicalPosition> outerPosition() const override {
        return present ? std::optional(position) : std::nullopt;
    }
    // Setters record the logical values without changing size or position, so the getters keep
    // reporting 2000 by 1400 at -60, 40.
    void setInnerSize(LogicalSize s) override { sizesSet.push_back(s); }
    void setOuterPosition(LogicalPosition p) override { positionsSet.push_back(p); }
};

// Returns the envelope the reply callback captured, or an empty string if no reply came before
// app.call returned; every operation used here replies synchronously.
std::string call(HostApp& app, const std::string& message) {
    std::string envelope;
    app.call(message, [&](const std::string& reply) { envelope = reply; });
    return envelope;
}

TEST(HostWindowOperations, ReadsInPhysicalPixelsAndSetsInLogical) {
    StandInWindow window;
    HostApp app(window, {});
    // The scale and the physical values come back exactly as the window holds them, with no
    // conversion by the scale.
    EXPECT_EQ(call(app, R"({"command":"window_scale_factor"})"), R"({"ok":true,"value":2})");
    EXPECT_EQ(call(app, R"({"command":"window_inner_size"})"), R"({"ok":true,"value":{"width":2000,"height":1400}})");
    EXPECT_EQ(call(app, R"({"command":"window_outer_position"})"), R"({"ok":true,"value":{"x":-60,"y":40}})");

    // 1000.5 shows that a logical size is passed on without rounding.
    EXPECT_EQ(call(app, R"({"command":"window_set_size","args":{"width":1000.5,"height":700}})"),
              R"({"ok":true,"value":null})");
    EXPECT_EQ(call(app, R"({"command":"window_set_position","args":{"x":-1200,"y":0}})"),
              R"({"ok":true,"value":null})");
    ASSERT_EQ(window.sizesSet.size(), 1u);
    EXPECT_EQ(window.sizesSet[0].width, 1000.5);
    EXPECT_EQ(window.sizesSet[0].height, 700);
    ASSERT_EQ(window.positionsSet.size(), 1u);
    EXPECT_EQ(window.positionsSet[0].x, -1200);
    EXPECT_EQ(window.positionsSet[0].y, 0);
}

TEST(HostWindowOperations, RefusesArgumentsThatAreNotFiniteNumbersBeforeTouchingTheWindow) {
    StandInWindow window;
    HostApp app(window, {});
    // Each message lacks a number or gives a non-finite one: no height, a string, 1e999 and -1e400
    // overflowing to infinity, and null.
    const std::string refused[] = {
        R"({"command":"window_set_size","args":{"width":1000}})",
        R"({"command":"window_set_size","args":{"width":"1000","height":700}})",
        R"({"command":"window_set_size","args":{"width":1e999,"height":700}})",
        R"({"command":"window_set_position","args":{"x":null,"y":0}})",
        R"({"command":"window_set_position","args":{"x":-1e400,"y":0}})",
    };
    for (const auto& message : refused) {
        const std::string reply = call(app, message);
        EXPECT_NE(reply.find(R"("ok":false)"), std::string::npos) << message;
        EXPECT_NE(reply.find("invalid arguments for command window_set_"), std::string::npos) << reply;
    }
    // Neither setter was called, so each refusal happened while the arguments were checked.
    EXPECT_TRUE(window.sizesSet.empty());
    EXPECT_TRUE(window.positionsSet.empty());
}

TEST(HostWindowOperations, FailOnceTheWindowHasGone) {
    StandInWindow window;
    HostApp app(window, {});
    // The window goes before any call, so reads and writes alike must fail.
    window.present = false;
    for (const std::string message : {R"({"command":"window_scale_factor"})", R"({"command":"window_inner_size"})",
                                      R"({"command":"window_outer_position"})",
                                      R"({"command":"window_set_size","args":{"width":900,"height":600}})",
                                      R"({"command":"window_set_position","args":{"x":0,"y":0}})"}) {
        EXPECT_EQ(call(app, message), R"({"ok":false,"error":"the main window has gone"})") << message;
    }
    // The set calls stopped at their existence check, before reaching the setters.
    EXPECT_TRUE(window.sizesSet.empty());
    EXPECT_TRUE(window.positionsSet.empty());
}

TEST(HostWindowEvents, ReachOnlyAPageThatListensWithTheNewPhysicalValues) {
    StandInWindow window;
    HostApp app(window, {});
    // Without listeners neither event runs a page script.
    app.windowResized();
    app.windowMoved();
    EXPECT_TRUE(window.scripts.empty());

    call(app, R"({"command":"event_listen","args":{"event":"window-resized"}})");
    call(app, R"({"command":"event_listen","args":{"event":"window-moved"}})");
    app.windowResized();
    app.windowMoved();
    // The payloads are the window's physical inner size and outer position, in the order the
    // events fired.
    EXPECT_EQ(window.scripts, (std::vector<std::string>{
                                  eventDeliveryScript("window-resized", R"({"width":2000,"height":1400})"),
                                  eventDeliveryScript("window-moved", R"({"x":-60,"y":40})"),
                              }));

    // A replaced page listens to nothing until it says so again.
    app.pageGone();
    // pageGone cleared the listeners, so this move adds no third script.
    app.windowMoved();
    EXPECT_EQ(window.scripts.size(), 2u);
}

}  // namespace
}  // namespace tavrin
