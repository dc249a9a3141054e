/*
 * Encodes and decodes the JSON texts exchanged between page and host. parseBridgeCall and
 * parseChannelCall read with JsonReader and check syntax before content, so a malformed message
 * gets one general error. bridgeReplyJson, channelReplyJson and eventDeliveryScript build their
 * output by concatenation, with every nested text passed through appendJsonString. A channel
 * message carries a bridge call as text, and its reply carries a bridge envelope.
 */
#include "host/native/bridge_message.hpp"

#include <optional>

#include "model/json_reader.hpp"
#include "model/json_writer.hpp"
#include "model/number_text.hpp"

namespace tavrin {

Result<BridgeCall> parseBridgeCall(std::string_view json) {
    JsonReader reader(json);
    BridgeCall call;
    bool hasCommand = false;
    bool argsNotObject = false;
    call.argsJson = "{}";
    // Keys other than command and args are skipped. A repeated key is read again, and the last
    // readable value wins.
    const bool isObject = reader.object([&](std::string_view key) {
        if (key == "command") {
            if (auto v = reader.text()) {
                call.command = std::move(*v);
                hasCommand = true;
            }
        } else if (key == "args") {
            // The args value's raw text is cut from the input between the offsets before and after
            // skip, so it reaches the command unparsed. A non-object is noted here but reported
            // only after the syntax check.
            argsNotObject = reader.peek() != JsonReader::Kind::Object;
            const std::size_t start = reader.offset();
            reader.skip();
            call.argsJson = std::string(json.substr(start, reader.offset() - start));
        } else {
            reader.skip();
        }
    });
    if (reader.failed() || !isObject || !reader.finish())
        return Result<BridgeCall>::failure("a host call must be one JSON object");
    if (!hasCommand) return Result<BridgeCall>::failure("a host call must name its command as a string");
    if (argsNotObject)
        return Result<BridgeCall>::failure("invalid arguments for command " + call.command +
                                           ": expected one JSON object of named arguments");
    return Result<BridgeCall>::success(std::move(call));
}

std::string bridgeReplyJson(const HostReply& reply) {
    // reply.json goes in unescaped and must already be one JSON value, while the failure text is
    // escaped as a string.
    if (reply.ok) return "{\"ok\":true,\"value\":" + reply.json + "}";
    std::string out = "{\"ok\":false,\"error\":";
    appendJsonString(out, reply.failure);
    out += '}';
    return out;
}

std::string eventDeliveryScript(std::string_view event, std::string_view payloadJson) {
    // Both go in as JSON string literals, which are JavaScript string literals too.
    std::string script = "window.__tavrinHostEvent && window.__tavrinHostEvent(";
    appendJsonString(script, event);
    script += ',';
    appendJsonString(script, payloadJson);
    script += ");";
    return script;
}

Result<ChannelCall> parseChannelCall(std::string_view json) {
    using R = Result<ChannelCall>;
    JsonReader reader(json);
    std::optional<double> id;
    std::optional<std::string> call;
    const bool isObject = reader.object([&](std::string_view key) {
        if (key == "id") id = reader.number();
        else if (key == "call") call = reader.text();
        else reader.skip();
    });
    if (reader.failed() || !isObject || !reader.finish())
        return R::failure("a channel message must be one JSON object");
    // The id must survive a round trip through long long, so 3.5 fails (it becomes 3), as do
    // negative values and values past the bound.
    if (!id || *id < 0 || *id != static_cast<double>(static_cast<long long>(*id)) || *id > 9007199254740991.0)
        return R::failure("a channel message must carry a whole number as its id");
    if (!call) return R::failure("a channel message must carry its call as a string");
    return R::success(ChannelCall{*id, std::move(*call)});
}

std::string channelReplyJson(double id, std::string_view envelopeJson) {
    std::string out = "{\"id\":";
    // The id is written back as a number, so the page can match the reply to its call.
    appendNumber(out, id);
    out += ",\"reply\":";
    appendJsonString(out, envelopeJson);
    out += '}';
    return out;
}

}  // namespace tavrin
