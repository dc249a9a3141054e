#include "host/native/updater/update_operations.hpp"

#include "model/json_writer.hpp"

namespace tavrin {

namespace {

HostReply nullReply() { return {true, "null", {}}; }
HostReply failure(const std::string& message) { return {false, {}, message}; }

std::string offerJson(const UpdateOffer& offer) {
    std::string out = "{\"version\":";
    appendJsonString(out, offer.version);
    out += ",\"notes\":";
    appendJsonString(out, offer.notes);
    out += ",\"current_version\":";
    appendJsonString(out, offer.currentVersion);
    out += ",\"pub_date\":";
    appendJsonString(out, offer.pubDate);
    return out + '}';
}

HostReply fromResult(const Result<bool>& result) { return result.ok() ? nullReply() : failure(result.message()); }

// The page asked the unsaved-changes question before it installed; the exit guard must not hold
// this end and ask again.
void endForUpdate(const UpdateCallContext& c) {
    c.flags.exitPermitted = true;
    c.endProgram();
}

}  // namespace

bool runUpdateOperation(std::string_view command, const UpdateCallContext& c) {
    if (command == "update_check") {
        c.updater.check([reply = c.reply](const Result<std::optional<UpdateOffer>>& result) {
            if (!result.ok()) return reply(failure(result.message()));
            reply(result.value() ? HostReply{true, offerJson(*result.value()), {}} : nullReply());
        });
    } else if (command == "update_download") {
        c.updater.download(
            [emit = c.emit](std::string_view event) {
                std::string payload;
                appendJsonString(payload, event);
                emit(kUpdateProgressEvent, payload);
            },
            [reply = c.reply](const Result<bool>& result) { reply(fromResult(result)); });
    } else if (command == "update_install") {
        c.reply(fromResult(c.updater.install()));
        // A started installer cannot replace the program while it runs, and restarts it itself:
        // the program ends now, without waiting for the page's restart.
        if (c.updater.endsAfterInstall()) endForUpdate(c);
    } else if (command == "update_restart") {
        const auto started = c.updater.restart();
        c.reply(fromResult(started));
        if (started.ok()) endForUpdate(c);
    } else {
        return false;
    }
    return true;
}

}  // namespace tavrin
