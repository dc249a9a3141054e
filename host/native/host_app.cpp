#include "host/native/host_app.hpp"

#include <optional>
#include <utility>

#include "host/native/bridge_message.hpp"
#include "model/json_reader.hpp"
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

// The named arguments of a window operation: strings, and the dialogs' filter list.
struct OperationArgs {
    std::optional<std::string> event, title, defaultName, url;
    std::optional<std::vector<FileFilter>> filters;
    std::string error;
};

std::optional<std::vector<FileFilter>> readFilters(JsonReader& reader) {
    std::vector<FileFilter> filters;
    bool valid = true;
    const bool isArray = reader.array([&](std::size_t) {
        FileFilter filter;
        bool hasName = false, hasExtensions = false;
        const bool isObject = reader.object([&](std::string_view key) {
            if (key == "name") {
                if (auto v = reader.text()) filter.name = std::move(*v), hasName = true;
            } else if (key == "extensions") {
                hasExtensions = reader.array([&](std::size_t) {
                    if (auto v = reader.text()) filter.extensions.push_back(std::move(*v));
                    else valid = false;
                });
            } else {
                reader.skip();
            }
        });
        if (!isObject || !hasName || !hasExtensions) valid = false;
        filters.push_back(std::move(filter));
    });
    if (!isArray || !valid) return std::nullopt;
    return filters;
}

OperationArgs readOperationArgs(const std::string& command, std::string_view json) {
    OperationArgs args;
    JsonReader reader(json);
    const bool isObject = reader.object([&](std::string_view key) {
        std::optional<std::string>* text = key == "event" ? &args.event
                                         : key == "title" ? &args.title
                                         : key == "default_name" ? &args.defaultName
                                         : key == "url" ? &args.url
                                                        : nullptr;
        if (text) {
            *text = reader.text();
            if (!*text && args.error.empty()) args.error = "argument \"" + std::string(key) + "\" must be a string";
        } else if (key == "filters") {
            args.filters = readFilters(reader);
            if (!args.filters && args.error.empty())
                args.error = "argument \"filters\" must be an array of {name, extensions} objects";
        } else {
            reader.skip();
        }
    });
    if (reader.failed() || !isObject || !reader.finish()) args.error = "expected one JSON object of named arguments";
    if (!args.error.empty()) args.error = "invalid arguments for command " + command + ": " + args.error;
    return args;
}

std::string missing(const std::string& command, std::string_view name) {
    return "invalid arguments for command " + command + ": missing argument \"" + std::string(name) + "\"";
}

bool isWebAddress(std::string_view url) {
    return url.starts_with("https://") || url.starts_with("http://");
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
    static const std::set<std::string, std::less<>> operations = {
        "event_listen", "event_unlisten", "dialog_open", "dialog_save", "window_destroy", "open_url"};
    if (!operations.contains(command)) return false;

    // Answers a failure; true, since the call was one of these operations.
    auto fail = [&reply](std::string text) {
        reply(failureEnvelope(std::move(text)));
        return true;
    };
    const OperationArgs args = readOperationArgs(command, argsJson);
    if (!args.error.empty()) return fail(args.error);

    if (command == "event_listen" || command == "event_unlisten") {
        if (!args.event) return fail(missing(command, "event"));
        if (command == "event_listen") {
            listened_.insert(*args.event);
        } else if (auto it = listened_.find(*args.event); it != listened_.end()) {
            listened_.erase(it);
        }
        reply(valueEnvelope("null"));
        // Paths named at launch wait for the page's listener when the page took longer to start
        // than the hand-over delay; otherwise the file the user opened the program with is lost.
        if (*args.event == kOpenPathEvent) deliverLaunchPaths();
        return true;
    }
    if (command == "dialog_open" || command == "dialog_save") {
        if (!args.title) return fail(missing(command, "title"));
        if (!args.filters) return fail(missing(command, "filters"));
        if (command == "dialog_save" && !args.defaultName) return fail(missing(command, "default_name"));
        FileDialogRequest request{*args.title, args.defaultName.value_or(""), *args.filters};
        auto done = [reply](std::optional<std::string> path) { reply(valueEnvelope(pathOrNullJson(path))); };
        if (command == "dialog_open") shell_.showOpenDialog(request, std::move(done));
        else shell_.showSaveDialog(request, std::move(done));
        return true;
    }
    if (command == "window_destroy") {
        reply(valueEnvelope("null"));
        shell_.destroyMainWindow();
        return true;
    }
    // open_url: only web addresses, so a crafted link can never start a local program or file.
    if (!args.url) return fail(missing(command, "url"));
    if (!isWebAddress(*args.url)) return fail("only web addresses can be opened");
    shell_.openInBrowser(*args.url);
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
