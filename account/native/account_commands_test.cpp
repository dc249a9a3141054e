// The account commands as the page calls them: argument checks, the order of the secret rules
// over a store that records what reached it, the listener's port, and what the service request
// refuses before anything is sent.

#include "account/native/account_commands.hpp"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <string>
#include <vector>

namespace tavrin {
namespace {

// An in-memory SecretBackend keyed by service/account that logs every call, so tests can show
// which commands reach the store and which are refused before it.
class RecordingStore final : public SecretBackend {
public:
    Result<std::optional<std::string>> read(const SecretAddress& a) override {
        calls.push_back("read " + key(a));
        const auto it = values.find(key(a));
        return Result<std::optional<std::string>>::success(it == values.end() ? std::nullopt
                                                                              : std::optional(it->second));
    }
    Result<bool> write(const SecretAddress& a, std::string_view value) override {
        calls.push_back("write " + key(a));
        values[key(a)] = value;
        return Result<bool>::success(true);
    }
    Result<bool> remove(const SecretAddress& a) override {
        calls.push_back("remove " + key(a));
        values.erase(key(a));
        return Result<bool>::success(true);
    }
    // The key joins service and account with a slash, e.g. service s and account a give "s/a", the
    // form the assertions compare against.
    static std::string key(const SecretAddress& a) { return std::string(a.service) + "/" + std::string(a.account); }
    std::map<std::string, std::string> values;
    std::vector<std::string> calls;
};

class AccountCommands : public ::testing::Test {
protected:
    // This helper only suits replies given before runAccountCommand returns; that includes service
    // requests refused before sending, but not ones that wait for the network.
    HostReply run(std::string_view command, std::string_view args) {
        HostReply got;
        bool answered = false;
        EXPECT_TRUE(runAccountCommand(command, args, host, [&](HostReply r) {
            got = std::move(r);
            answered = true;
        }));
        EXPECT_TRUE(answered);
        return got;
    }
    RecordingStore store;
    std::vector<std::string> events;
    // The window-thread poster runs each task at once on the calling thread, the route gives only
    // an origin, and the timing is the program's default.
    AccountHost host{store,
                     [this](const std::string& p) { events.push_back(p); },
                     {},
                     {"https://account.test", {}, {}},
                     [](std::function<void()> f) { f(); }};
};

TEST_F(AccountCommands, SecretsInOrderOfTheirRules) {
    // A first read of an id with nothing stored answers null, not a failure.
    EXPECT_EQ(run("qv_account_get_secret", R"({"appId":"tavrin-app"})").json, "null");
    const HostReply set = run("qv_account_set_secret", R"({"appId":"tavrin-app","value":"{\"refreshToken\":\"r\"}"})");
    EXPECT_TRUE(set.ok);
    EXPECT_EQ(set.json, "null");
    // The store holds the value after JSON unescaping, exactly as the page meant it, while the get
    // below re-escapes it as a JSON string.
    EXPECT_EQ(store.values["com.corvane.account/tavrin-app"], R"({"refreshToken":"r"})");
    EXPECT_EQ(run("qv_account_get_secret", R"({"appId":"tavrin-app"})").json, R"("{\"refreshToken\":\"r\"}")");
    EXPECT_EQ(run("qv_account_delete_secret", R"({"appId":"tavrin-app"})").json, "null");
    // With this store, a second delete of an already removed secret still answers null.
    EXPECT_EQ(run("qv_account_delete_secret", R"({"appId":"tavrin-app"})").json, "null");
    // The store call count so far; none of the refusals below may add to it.
    const std::size_t reached = store.calls.size();

    // Refusals never reach the store; the app id is judged before the size.
    const std::string exactly4096(4096, 'x'), over(4097, 'x');
    const struct {
        std::string command, args, failure;
    } refused[] = {
        {"qv_account_get_secret", R"({"appId":"other-app"})", "unknown app"},
        {"qv_account_delete_secret", R"({"appId":""})", "unknown app"},
        {"qv_account_set_secret", R"({"appId":"nope","value":")" + over + "\"}", "unknown app"},
        {"qv_account_set_secret", R"({"appId":"tavrin-app","value":")" + over + "\"}", "too large"},
        // 1366 euro signs are 4098 bytes of UTF-8 although only 1366 characters.
        {"qv_account_set_secret",
         R"({"appId":"tavrin-app","value":")" +
             [] {
                 std::string s;
                 for (int i = 0; i < 1366; ++i) s += "\u20ac";
                 return s;
             }() +
             "\"}",
         "too large"},
        {"qv_account_set_secret", R"({"appId":"tavrin-app"})",
         "invalid arguments for command qv_account_set_secret: missing argument \"value\""},
        {"qv_account_get_secret", R"({"appId":7})",
         "invalid arguments for command qv_account_get_secret: argument \"appId\" must be a string"},
    };
    for (const auto& r : refused) {
        const HostReply reply = run(r.command, r.args);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.failure, r.failure) << r.args.substr(0, 60);
    }
    // The count is unchanged, so every refusal was decided before the store was touched.
    EXPECT_EQ(store.calls.size(), reached);
    // Exactly 4096 bytes is accepted, so the size limit is inclusive; a second known app id is
    // written under its own account.
    EXPECT_TRUE(run("qv_account_set_secret", R"({"appId":"quorrel-app","value":")" + exactly4096 + "\"}").ok);
    EXPECT_EQ(store.calls.back(), "write com.corvane.account/quorrel-app");
}

TEST_F(AccountCommands, ListenGivesAPortAndDeviceNameAText) {
    const HostReply port = run("qv_account_listen", "{}");
    ASSERT_TRUE(port.ok) << port.failure;
    // The port comes back as a bare JSON number, so it parses as an int; this opens a real
    // listener that lives until its default deadline.
    EXPECT_GT(std::stoi(port.json), 0);
    const HostReply name = run("qv_account_device_name", "{}");
    ASSERT_TRUE(name.ok);
    // Only the JSON string form is checked, since the name itself depends on the machine.
    EXPECT_TRUE(name.json.starts_with('"'));
    // Not an account command: left for the host's own table.
    EXPECT_FALSE(runAccountCommand("read_file_bytes", "{}", host, [](HostReply) {}));
}

// Each refused URL differs from the allowed origin in one way: another host, a host that merely
// starts with it, a host after an @, or plain http. The rest use a method the service does not
// take, a CR LF in the address or authorization, or a missing argument.
TEST_F(AccountCommands, ServiceRequestsReachOnlyTheAccountOrigin) {
    const struct {
        std::string args, failure;
    } refused[] = {
        {R"({"url":"https://elsewhere.test/api/token","method":"POST","authorization":"","body":"{}"})",
         "only the account service can be reached"},
        {R"({"url":"https://account.test.evil/api","method":"GET","authorization":"","body":""})",
         "only the account service can be reached"},
        {R"({"url":"https://account.test@evil/api","method":"GET","authorization":"","body":""})",
         "only the account service can be reached"},
        {R"({"url":"http://account.test/api","method":"GET","authorization":"","body":""})",
         "only the account service can be reached"},
        {R"({"url":"https://account.test/api","method":"DELETE","authorization":"","body":""})",
         "the method DELETE is not used with the account service"},
        {R"({"url":"https://account.test/api\r\nx: y","method":"GET","authorization":"","body":""})",
         "the address is not valid"},
        {R"({"url":"https://account.test/api","method":"GET","authorization":"Bearer a\r\ncookie: b","body":""})",
         "the authorization is not valid"},
        {R"({"url":"https://account.test/api","method":"GET"})",
         "invalid arguments for command qv_account_request: missing argument \"authorization\""},
    };
    for (const auto& r : refused) {
        const HostReply reply = run("qv_account_request", r.args);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.failure, r.failure) << r.args;
    }
}

TEST_F(AccountCommands, AnUnreachableServiceFailsWithTheTransfersText) {
    // Port 9 on the loopback: nothing listens there, so the connection is refused at once.
    host.route = {"https://account.test", "account.test:443:127.0.0.1:9", {}};
    // A promise, because this reply arrives on the request's own thread after runAccountCommand
    // has returned.
    std::promise<HostReply> answered;
    ASSERT_TRUE(
        runAccountCommand("qv_account_request",
                          R"({"url":"https://account.test/api/token","method":"POST","authorization":"","body":"{}"})",
                          host, [&](HostReply r) { answered.set_value(std::move(r)); }));
    // The reply comes from the request's own thread (toWindowThread runs it where it is called).
    const HostReply reply = answered.get_future().get();
    EXPECT_FALSE(reply.ok);
    EXPECT_NE(reply.failure.find("127.0.0.1"), std::string::npos) << reply.failure;
}

}  // namespace
}  // namespace tavrin
