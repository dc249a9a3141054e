/*
 * Answers each JSON call the page posts by trying, in order, the window operations below, every
 * table added through addCommands, the updater's operations and finally the shared host command
 * set, and sends one reply envelope per call through the Reply it was given. Events reach the page
 * as scripts run through the HostShell. The multiset of listened events decides whether close
 * requests are vetoed and whether moves, resizes and launch paths are sent at all. Launch paths
 * wait for both the start-up delay and an open-path listener, and go out once, when the later of
 * the two arrives. HostFlags, changed by the host commands, drive the exit guard.
 */
#include "host/native/host_app.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "host/native/addresses.hpp"
#include "host/native/bridge_message.hpp"
#include "host/native/command_args.hpp"
#include "host/native/updater/update_operations.hpp"
#include "model/json_writer.hpp"
#include "model/number_text.hpp"

namespace tavrin {

namespace {

// Both build the bridge's reply envelope: a failure carries only its text, a value only its JSON.
std::string failureEnvelope(std::string text) { return bridgeReplyJson({false, {}, std::move(text)}); }
std::string valueEnvelope(std::string json) { return bridgeReplyJson({true, std::move(json), {}}); }

// A cancelled dialog gives null; a chosen path becomes a JSON string escaped by appendJsonString.
std::string pathOrNullJson(const std::optional<std::string>& path) {
    if (!path) return "null";
    std::string out;
    appendJsonString(out, *path);
    return out;
}

// The file dialogs: the chosen path, or null when the user cancelled, comes back when the user
// has answered.
void askForPath(HostShell& shell, bool save, const CommandArgs& args, const HostApp::Reply& reply) {
    // The default name is read only for a save dialog; the dialog_open row declares no
    // default_name argument, so an open request carries an empty name.
    FileDialogRequest request{args.text("title"), save ? args.text("default_name") : std::string(),
                              args.filters("filters")};
    // The callback holds its own copy of the reply because a dialog may answer after call() has
    // returned; cancel and choice both reply ok, with null or the path.
    auto done = [reply](std::optional<std::string> path) { reply(valueEnvelope(pathOrNullJson(path))); };
    if (save) shell.showSaveDialog(request, std::move(done));
    else shell.showOpenDialog(request, std::move(done));
}

// {"<first>":a,"<second>":b}, the numbers written as JavaScript writes them.
std::string pairJson(std::string_view first, double a, std::string_view second, double b) {
    // Example: pairJson("width", 2000, "height", 1400) gives {"width":2000,"height":1400}.
    std::string out = "{";
    appendJsonString(out, first);
    out += ':';
    appendNumber(out, a);
    out += ',';
    appendJsonString(out, second);
    out += ':';
    appendNumber(out, b);
    return out + '}';
}

std::string sizeJson(PhysicalSize size) { return pairJson("width", size.width, "height", size.height); }
std::string positionJson(PhysicalPosition position) { return pairJson("x", position.x, "y", position.y); }

// Every window read or write replies this when the shell's getter returns nothing.
std::string windowGoneEnvelope() { return failureEnvelope("the main window has gone"); }

// One row per operation on the window and the desktop that the page calls beside the host
// commands: its name, the arguments it takes (checked before it runs) and what it does. The
// handler answers through the reply, now or later.
struct WindowOperation {
    std::string_view name;
    std::vector<ArgSpec> args;
    // A plain function pointer: the table's lambdas capture nothing, so they convert to it and
    // reach HostApp only through the app argument.
    void (*run)(HostApp& app, const CommandArgs& args, const HostApp::Reply& reply);
};

}  // namespace

// The updater gets the program version and a way to post work to the window thread, so its results
// come back on the thread the other methods run on; the lambda keeps a reference to the shell.
HostApp::HostApp(HostShell& shell, std::vector<std::string> launchPaths, UpdateSettings updateSettings)
    : shell_(shell),
      launchPaths_(std::move(launchPaths)),
      updater_(std::move(updateSettings), std::string(app_config::kVersion),
               [&shell](std::function<void()> task) { shell.postToWindowThread(std::move(task)); }) {}

void HostApp::call(std::string_view messageJson, Reply reply) {
    auto parsed = parseBridgeCall(messageJson);
    // A message that is not a well-formed bridge call is answered with the parser's text and goes
    // no further.
    if (!parsed.ok()) {
        reply(failureEnvelope(parsed.message()));
        return;
    }
    const BridgeCall& message = parsed.value();
    // Order matters: a name handled by an earlier stage never reaches a later one, so a window
    // operation shadows a table command of the same name, and runHostCommand, asked last, is the
    // one that replies "unknown command".
    if (runWindowOperation(message.command, message.argsJson, reply)) return;
    // Added tables are tried in the order addCommands received them; each HostReply becomes an
    // envelope before it reaches the page.
    for (const auto& table : tables_)
        if (table(message.command, message.argsJson, [reply](HostReply r) { reply(bridgeReplyJson(r)); })) return;
    // The updater's operations get the reply adapter, a way to emit events and a way to end the
    // program with code 0.
    const UpdateCallContext update{updater_, flags_, [reply](const HostReply& r) { reply(bridgeReplyJson(r)); },
                                   [this](std::string_view event, std::string_view payload) { emit(event, payload); },
                                   [this] { shell_.endProgram(0); }};
    if (runUpdateOperation(message.command, update)) return;

    // The reply goes out before the exit check, so the page hears allow_app_exit succeed before
    // the program ends.
    reply(bridgeReplyJson(runHostCommand(message.command, message.argsJson, flags_)));
    // allow_app_exit: leaving is confirmed, so the exit it asks for passes the guard.
    if (flags_.exitRequested && exitRequested()) shell_.endProgram(0);
}

bool HostApp::runWindowOperation(const std::string& command, const std::string& argsJson, const Reply& reply) {
    // The rows live in a member so that their handlers may reach the window's private state.
    static const std::vector<WindowOperation> operations = {
        {"event_listen",
         {{"event", ArgType::Text}},
         [](HostApp& app, const CommandArgs& args, const Reply& reply) {
             // Listening is counted: listened_ is a multiset, so each event_listen adds another
             // entry for the same name.
             const std::string& event = args.text("event");
             app.listened_.insert(event);
             reply(valueEnvelope("null"));
             // Paths named at launch wait for the page's listener when the page took longer to
             // start than the hand-over delay; otherwise the file the user opened the program with
             // is lost.
             if (event == kOpenPathEvent) app.deliverLaunchPaths();
         }},
        {"event_unlisten",
         {{"event", ArgType::Text}},
         [](HostApp& app, const CommandArgs& args, const Reply& reply) {
             const std::string& event = args.text("event");
             // Erasing through the iterator removes one entry, not every copy: after two listens
             // and one unlisten the event is still listened, and unlisten of an unknown name only
             // replies.
             if (auto it = app.listened_.find(event); it != app.listened_.end()) app.listened_.erase(it);
             reply(valueEnvelope("null"));
             // Delivery still needs the event in listened_, so this sends paths only while another
             // listener for it remains.
             if (event == kOpenPathEvent) app.deliverLaunchPaths();
         }},
        {"dialog_open",
         {{"title", ArgType::Text}, {"filters", ArgType::FileFilters}},
         [](HostApp& app, const CommandArgs& args, const Reply& reply) { askForPath(app.shell_, false, args, reply); }},
        {"dialog_save",
         {{"title", ArgType::Text}, {"default_name", ArgType::Text}, {"filters", ArgType::FileFilters}},
         [](HostApp& app, const CommandArgs& args, const Reply& reply) { askForPath(app.shell_, true, args, reply); }},
        {"window_destroy",
         {},
         [](HostApp& app, const CommandArgs&, const Reply& reply) {
             // The reply is sent before the window is destroyed, so the page's call is answered
             // ahead of its window going away.
             reply(valueEnvelope("null"));
             app.shell_.destroyMainWindow();
         }},
        // The window's geometry (window_geometry.hpp): reads in physical pixels, sets in logical.
        {"window_scale_factor",
         {},
         [](HostApp& app, const CommandArgs&, const Reply& reply) {
             // numberText writes the scale as a JSON number, 2 for a scale of 2.
             const auto scale = app.shell_.scaleFactor();
             reply(scale ? valueEnvelope(numberText(*scale)) : windowGoneEnvelope());
         }},
        {"window_inner_size",
         {},
         [](HostApp& app, const CommandArgs&, const Reply& reply) {
             const auto size = app.shell_.innerSize();
             reply(size ? valueEnvelope(sizeJson(*size)) : windowGoneEnvelope());
         }},
        {"window_outer_position",
         {},
         [](HostApp& app, const CommandArgs&, const Reply& reply) {
             const auto position = app.shell_.outerPosition();
             reply(position ? valueEnvelope(positionJson(*position)) : windowGoneEnvelope());
         }},
        {"window_set_size",
         {{"width", ArgType::Number}, {"height", ArgType::Number}},
         [](HostApp& app, const CommandArgs& args, const Reply& reply) {
             // The read only checks that the window exists; the logical size is passed on
             // unrounded, so 1000.5 reaches setInnerSize as 1000.5.
             if (!app.shell_.innerSize()) return reply(windowGoneEnvelope());
             app.shell_.setInnerSize({args.number("width"), args.number("height")});
             reply(valueEnvelope("null"));
         }},
        {"window_set_position",
         {{"x", ArgType::Number}, {"y", ArgType::Number}},
         [](HostApp& app, const CommandArgs& args, const Reply& reply) {
             // Same existence check through the outer position; a window that has gone is never
             // moved.
             if (!app.shell_.outerPosition()) return reply(windowGoneEnvelope());
             app.shell_.setOuterPosition({args.number("x"), args.number("y")});
             reply(valueEnvelope("null"));
         }},
        {"open_url",
         {{"url", ArgType::Text}},
         [](HostApp& app, const CommandArgs& args, const Reply& reply) {
             // Only web addresses, so a crafted link can never start a local program or file.
             const std::string& url = args.text("url");
             if (!isWebAddress(url)) return reply(failureEnvelope("only web addresses can be opened"));
             app.shell_.openInBrowser(url);
             reply(valueEnvelope("null"));
         }},
    };
    // Linear search by name over the static table, built on the first call and kept afterwards.
    const auto operation = std::find_if(operations.begin(), operations.end(),
                                        [&](const WindowOperation& op) { return op.name == command; });
    if (operation == operations.end()) return false;
    // Arguments are checked against the row's spec before its handler runs, so a wrong or missing
    // argument is answered with a failure and never reaches the shell.
    auto parsed = parseCommandArgs(operation->name, operation->args, argsJson);
    if (!parsed.ok()) reply(failureEnvelope(parsed.message()));
    else operation->run(*this, parsed.value(), reply);
    // True even when the arguments were refused: the reply has been sent and no later stage may
    // answer too.
    return true;
}

void HostApp::emit(std::string_view event, std::string_view payloadJson) {
    // Emits whether or not anyone listens; callers meant only for listening pages check listened_
    // themselves.
    shell_.runPageScript(eventDeliveryScript(event, payloadJson));
}

void HostApp::menuChosen(std::string_view id) {
    std::string payload;
    // The menu id goes as a JSON string, so quotes or backslashes in it are escaped.
    appendJsonString(payload, id);
    emit(kMenuEvent, payload);
}

void HostApp::launchDelayElapsed() {
    // The flag stays set, so a page that starts listening later still gets the paths through
    // event_listen.
    launchDelayElapsed_ = true;
    deliverLaunchPaths();
}

void HostApp::deliverLaunchPaths() {
    // Delivery needs all four: the delay passed, nothing sent yet, at least one path, and an
    // open-path listener; whichever of launchDelayElapsed and event_listen comes last sends them.
    if (!launchDelayElapsed_ || launchPathsDelivered_ || launchPaths_.empty()) return;
    if (!listened_.contains(kOpenPathEvent)) return;
    // Set before emitting and never reset, not even by pageGone, so a replaced page never receives
    // the paths again.
    launchPathsDelivered_ = true;
    // Example: launch paths /a and /b give the payload ["/a","/b"].
    std::string payload = "[";
    for (std::size_t i = 0; i < launchPaths_.size(); ++i) {
        if (i > 0) payload += ',';
        appendJsonString(payload, launchPaths_[i]);
    }
    payload += ']';
    emit(kOpenPathEvent, payload);
}

bool HostApp::closeRequested() {
    // No close listener means nothing vetoes the close.
    if (!listened_.contains(kCloseRequestedEvent)) return true;
    emit(kCloseRequestedEvent, "null");
    return false;
}

bool HostApp::exitRequested() {
    // An exit passes when leaving was permitted or nothing is unsaved; otherwise the page is asked
    // and the exit is held.
    if (flags_.exitPermitted || !flags_.documentDirty) return true;
    emit(kExitRequestedEvent, "null");
    return false;
}

void HostApp::windowResized() {
    if (!listened_.contains(kWindowResizedEvent)) return;
    // A window that has gone reports no size, and then nothing is sent.
    if (const auto size = shell_.innerSize()) emit(kWindowResizedEvent, sizeJson(*size));
}

void HostApp::windowMoved() {
    if (!listened_.contains(kWindowMovedEvent)) return;
    if (const auto position = shell_.outerPosition()) emit(kWindowMovedEvent, positionJson(*position));
}

void HostApp::pageGone() {
    // Clearing drops every count at once, so a replaced page hears no window events or close
    // requests until it listens again.
    listened_.clear();
    // The document went with the page; holding the exit for it would only leave a program that
    // cannot be closed.
    flags_.documentDirty = false;
}

}  // namespace tavrin
