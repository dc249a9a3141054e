#pragma once
// The text that crosses between the page and the host. The page posts one JSON object
// {"command": name, "args": {...}} and gets back {"ok": true, "value": reply} or
// {"ok": false, "error": text}; an event reaches the page as a call of its one event entry with
// the name and the payload's JSON text, both as string literals, so nothing in a payload can
// become script.

#include <string>
#include <string_view>

#include "host/native/host_commands.hpp"
#include "model/result.hpp"

namespace tavrin {

struct BridgeCall {
    std::string command;
    std::string argsJson;  // the args object's own text; "{}" when the call names none
};

// Reads a posted call; a failure says what is wrong with it.
Result<BridgeCall> parseBridgeCall(std::string_view json);

// The reply envelope the page unpacks.
std::string bridgeReplyJson(const HostReply& reply);

// The script that hands one event to the page's listeners (a no-op before the page is ready).
std::string eventDeliveryScript(std::string_view event, std::string_view payloadJson);

// WebView2's message channel has no replies of its own, so there each call travels with a number
// that its reply carries back, and the call and the reply envelope ride inside unchanged, as
// text: {"id": n, "call": "<the call's JSON>"} and {"id": n, "reply": "<the envelope's JSON>"}.
struct ChannelCall {
    double id = 0;  // a whole number the page counts up; handed back as it came
    std::string call;
};
Result<ChannelCall> parseChannelCall(std::string_view json);
std::string channelReplyJson(double id, std::string_view envelopeJson);

}  // namespace tavrin
