#include "host/native/host_app.hpp"

#include <optional>
#include <utility>

#include "host/native/addresses.hpp"
#include "host/native/bridge_message.hpp"
#include "host/native/command_args.hpp"
#include "model/json_writer.hpp"

namespace tavrin {

namespace {

std::string failureEnvelope(std::string text) { return bridgeReplyJson({false, {}, std::move(text)}); }
std::string valueEnvelope(std::string json) { return bridgeReplyJson({true, std::move(json), {}}); }

std::string pathOrNullJson(const std::optional<std::string>& path) {
    if (!path) return "null";
    std::string out;
    appendJsonString(out, *path);
    return out;
}

// The operations on the window and the desktop that the page calls beside the host commands.
struct OperationSpec {
    std::string_view name;
    std::vector<ArgSpec> args;
};

const OperationSpec* findOperation(std::string_view name) {
    static const std::vector<OperationSpec> operations = {
        {"event_listen", {{"event", ArgType::Text}}},
        {"event_unlisten", {{"event", ArgType::Text}}},
        {"dialog_open", {{"title", ArgType::Text}, {"filters", ArgType::FileFilters}}},
        {"dialog_save",
         {{"title", ArgType::Text}, {"default_name", ArgType::Text}, {"filters", ArgType::FileFilters}}},
        {"window_destroy", {}},
        {"open_url", {{"url", ArgType::Text}}},
    };
    for (const auto& op : operations)
        if (op.name == name) return &op;
    return nullptr;
}

}  // namespace

HostApp::HostApp(HostShell& shell, std::vector<std::string> launchPaths)
    : shell_(shell), launchPaths_(std::move(launchPaths)) {}

void HostApp::call(std::string_view messageJson, Reply reply) {
    auto parsed = parseBridgeCall(messageJson);
    if (!parsed.ok()) {
        reply(failureEnvelope(parsed.message()));
        return;
    }
    const BridgeCall& message = parsed.value();
    if (runWindowOperation(message.command, message.argsJson, reply)) return;

    reply(bridgeReplyJson(runHostCommand(message.command, message.argsJson, flags_)));
    // allow_app_exit: leaving is confirmed, so the exit it asks for passes the guard.
    if (flags_.exitRequested && exitRequested()) shell_.endProgram(0);
}

bool HostApp::runWindowOperation(const std::string& command, const std::string& argsJson, const Reply& reply) {
    const OperationSpec* operation = findOperation(command);
    if (!operation) return false;
    auto parsed = parseCommandArgs(operation->name, operation->args, argsJson);
    if (!parsed.ok()) {
        reply(failureEnvelope(parsed.message()));
        return true;
    }
    const CommandArgs& args = parsed.value();

    if (command == "event_listen" || command == "event_unlisten") {
        const std::string& event = args.text("event");
        if (command == "event_listen") {
            listened_.insert(event);
        } else if (auto it = listened_.find(event); it != listened_.end()) {
            listened_.erase(it);
        }
        reply(valueEnvelope("null"));
        // Paths named at launch wait for the page's listener when the page took longer to start
        // than the hand-over delay; otherwise the file the user opened the program with is lost.
        if (event == kOpenPathEvent) deliverLaunchPaths();
        return true;
    }
    if (command == "dialog_open" || command == "dialog_save") {
        const bool save = command == "dialog_save";
        FileDialogRequest request{args.text("title"), save ? args.text("default_name") : std::string(),
                                  args.filters("filters")};
        auto done = [reply](std::optional<std::string> path) { reply(valueEnvelope(pathOrNullJson(path))); };
        if (save) shell_.showSaveDialog(request, std::move(done));
        else shell_.showOpenDialog(request, std::move(done));
        return true;
    }
    if (command == "window_destroy") {
        reply(valueEnvelope("null"));
        shell_.destroyMainWindow();
        return true;
    }
    // open_url: only web addresses, so a crafted link can never start a local program or file.
    const std::string& url = args.text("url");
    if (!isWebAddress(url)) {
        reply(failureEnvelope("only web addresses can be opened"));
        return true;
    }
    shell_.openInBrowser(url);
    reply(valueEnvelope("null"));
    return true;
}

void HostApp::emit(std::string_view event, std::string_view payloadJson) {
    shell_.runPageScript(eventDeliveryScript(event, payloadJson));
}

void HostApp::menuChosen(std::string_view id) {
    std::string payload;
    appendJsonString(payload, id);
    emit(kMenuEvent, payload);
}

void HostApp::launchDelayElapsed() {
    launchDelayElapsed_ = true;
    deliverLaunchPaths();
}

void HostApp::deliverLaunchPaths() {
    if (!launchDelayElapsed_ || launchPathsDelivered_ || launchPaths_.empty()) return;
    if (!listened_.contains(kOpenPathEvent)) return;
    launchPathsDelivered_ = true;
    std::string payload = "[";
    for (std::size_t i = 0; i < launchPaths_.size(); ++i) {
        if (i > 0) payload += ',';
        appendJsonString(payload, launchPaths_[i]);
    }
    payload += ']';
    emit(kOpenPathEvent, payload);
}

bool HostApp::closeRequested() {
    if (!listened_.contains(kCloseRequestedEvent)) return true;
    emit(kCloseRequestedEvent, "null");
    return false;
}

bool HostApp::exitRequested() {
    if (flags_.exitPermitted || !flags_.documentDirty) return true;
    emit(kExitRequestedEvent, "null");
    return false;
}

void HostApp::pageGone() {
    listened_.clear();
    // The document went with the page; holding the exit for it would only leave a program that
    // cannot be closed.
    flags_.documentDirty = false;
}

}  // namespace tavrin
