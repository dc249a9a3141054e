/*
 * Maps account command names to handlers and turns each handler's result into a HostReply.
 * runAccountCommand finds the name in a static table, parses argsJson against that row's ArgSpec
 * list, and then either replies with the parse failure or runs the row's handler. The secret,
 * listener and device-name handlers reply before returning. The service request is checked at
 * once, then sent on a detached thread whose reply is posted back through host.toWindowThread.
 */
#include "account/native/account_commands.hpp"

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "account/native/device_name.hpp"
#include "account/native/secret_commands.hpp"
#include "host/native/command_args.hpp"
#include "model/json_writer.hpp"

namespace tavrin {

namespace {

// A HostReply is built as {ok, json, failure}: a failure carries empty json, and a success carries
// an empty failure text.
HostReply failed(std::string message) { return {false, {}, std::move(message)}; }
HostReply replied(std::string json) { return {true, std::move(json), {}}; }

// A missing secret becomes the JSON literal null rather than an empty string, so the page can tell
// absent from empty; a present one is written as a quoted JSON string.
HostReply textOrNull(const Result<std::optional<std::string>>& value) {
    if (!value.ok()) return failed(value.message());
    if (!value.value()) return replied("null");
    std::string out;
    appendJsonString(out, *value.value());
    return replied(std::move(out));
}

// Commands that only succeed or fail answer null on success; the bool inside the Result is never
// looked at.
HostReply nullOrFailure(const Result<bool>& done) { return done.ok() ? replied("null") : failed(done.message()); }

// Status and body go into one object, e.g. status 200 with body {} gives
// {"status":200,"body":"{}"}; the body stays a string that the page parses itself.
HostReply responseJson(const Result<ServiceResponse>& response) {
    if (!response.ok()) return failed(response.message());
    std::string out = "{\"status\":" + std::to_string(response.value().status) + ",\"body\":";
    appendJsonString(out, response.value().body);
    out += '}';
    return replied(std::move(out));
}

// The request waits for the network on a thread of its own; the reply goes back on the window's.
void requestService(AccountHost& host, ServiceRequest request, const AccountReply& reply) {
    // The refusal check runs on the calling thread before any thread starts, so a refused request
    // is answered at once and nothing reaches the network.
    if (auto refusal = refusedServiceRequest(host.route, request)) return reply(failed(*refusal));
    // The lambda captures copies of the route, the poster and reply rather than host itself, so
    // the thread does not use host after requestService returns.
    std::thread([route = host.route, post = host.toWindowThread, request = std::move(request), reply] {
        // The reply is built on the request's thread, so only the finished HostReply crosses to
        // the window's thread; the shared_ptr lets the posted closure be copied without copying
        // its strings.
        auto response = std::make_shared<HostReply>(responseJson(sendServiceRequest(route, request)));
        post([reply, response] { reply(*response); });
    }).detach();
}

// One row of the command table: the name the page calls, the arguments parseCommandArgs must find
// with their types, and a capture-less handler that receives the parsed arguments.
struct AccountCommand {
    std::string_view name;
    std::vector<ArgSpec> args;
    void (*run)(AccountHost& host, const CommandArgs& args, const AccountReply& reply);
};

// A function-local static, initialised once on first use and const afterwards, so every lookup
// sees the same six rows.
const std::vector<AccountCommand>& accountCommands() {
    static const std::vector<AccountCommand> table = {
        {"qv_account_listen",
         {},
         [](AccountHost& host, const CommandArgs&, const AccountReply& reply) {
             // Each call opens a new listener on a port of its own; the reply is that port as a
             // bare JSON number, and the later callback or timeout event arrives through
             // host.sendCallback.
             const auto port = startCallbackListener(host.sendCallback, host.timing);
             reply(port.ok() ? replied(std::to_string(port.value())) : failed(port.message()));
         }},
        {"qv_account_device_name",
         {},
         [](AccountHost&, const CommandArgs&, const AccountReply& reply) {
             std::string out;
             // The name is sent as a JSON string, so any quotes or control characters in it are
             // escaped.
             appendJsonString(out, deviceName());
             reply(replied(std::move(out)));
         }},
        {"qv_account_get_secret",
         {{"appId", ArgType::Text}},
         [](AccountHost& host, const CommandArgs& a, const AccountReply& reply) {
             reply(textOrNull(getAccountSecret(host.secrets, a.text("appId"))));
         }},
        {"qv_account_set_secret",
         {{"appId", ArgType::Text}, {"value", ArgType::Text}},
         [](AccountHost& host, const CommandArgs& a, const AccountReply& reply) {
             reply(nullOrFailure(setAccountSecret(host.secrets, a.text("appId"), a.text("value"))));
         }},
        {"qv_account_delete_secret",
         {{"appId", ArgType::Text}},
         [](AccountHost& host, const CommandArgs& a, const AccountReply& reply) {
             reply(nullOrFailure(deleteAccountSecret(host.secrets, a.text("appId"))));
         }},
        {"qv_account_request",
         {{"url", ArgType::Text}, {"method", ArgType::Text}, {"authorization", ArgType::Text}, {"body", ArgType::Text}},
         [](AccountHost& host, const CommandArgs& a, const AccountReply& reply) {
             // Aggregate initialisation: the four texts land in ServiceRequest in declaration
             // order, so this order must match the struct's members (url, method, authorization,
             // body).
             requestService(host, {a.text("url"), a.text("method"), a.text("authorization"), a.text("body")}, reply);
         }},
    };
    return table;
}

}  // namespace

bool runAccountCommand(std::string_view command, std::string_view argsJson, AccountHost& host,
                       const AccountReply& reply) {
    const auto& table = accountCommands();
    // Exact, case-sensitive match on the name, by linear search over the table.
    const auto row = std::ranges::find_if(table, [&](const AccountCommand& r) { return r.name == command; });
    // An unknown name returns false without calling reply, which leaves the command for the host's
    // other tables.
    if (row == table.end()) return false;
    auto parsed = parseCommandArgs(row->name, row->args, argsJson);
    // An argument failure is answered through reply and still returns true, since the command was
    // recognised.
    if (!parsed.ok()) reply(failed(parsed.message()));
    else row->run(host, parsed.value(), reply);
    return true;
}

}  // namespace tavrin
