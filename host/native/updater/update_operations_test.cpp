// The page's update calls before anything was offered or verified: nothing is installed, nothing
// is started and the program is not ended; without an endpoint the check offers nothing.

#include "host/native/updater/update_operations.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tavrin {
namespace {

// Records every reply, event and end call the context makes, so the test can prove that nothing
// extra happened.
struct Calls {
    std::vector<HostReply> replies;
    std::vector<std::string> events;
    int ends = 0;
};

// The lambdas capture calls by reference, so calls must outlive the context.
UpdateCallContext contextFor(Updater& updater, HostFlags& flags, Calls& calls) {
    return {updater, flags, [&calls](const HostReply& r) { calls.replies.push_back(r); },
            [&calls](std::string_view e, std::string_view p) {
                calls.events.push_back(std::string(e) + " " + std::string(p));
            },
            [&calls] { ++calls.ends; }};
}

TEST(UpdateOperations, OutOfOrderCallsAreRefusedAndChangeNothing) {
    // Default settings have no endpoint, so the check answers null. The post function runs tasks
    // inline, so any reply arrives before runUpdateOperation returns.
    Updater updater(UpdateSettings{}, "0.1.4", [](std::function<void()> task) { task(); });
    HostFlags flags;
    Calls calls;
    const auto context = contextFor(updater, flags, calls);
    struct Case {
        std::string_view command;
        bool ok;
        std::string_view reply;
    };
    const Case cases[] = {
        {"update_check", true, "null"},  // no endpoint: no offer
        {"update_download", false, "There is no update to install."},
        {"update_install", false, "There is no verified update to install."},
        {"update_restart", false, "No update has been installed."},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(runUpdateOperation(c.command, context)) << c.command;
        ASSERT_FALSE(calls.replies.empty());
        const HostReply& reply = calls.replies.back();
        EXPECT_EQ(reply.ok, c.ok) << c.command;
        // Successful replies compare their json, failures their message.
        EXPECT_EQ(reply.ok ? reply.json : reply.failure, c.reply) << c.command;
    }
    // Exactly one reply per command, no progress events, no end and no exit permission.
    EXPECT_EQ(calls.replies.size(), 4u);
    EXPECT_TRUE(calls.events.empty());
    EXPECT_EQ(calls.ends, 0);
    EXPECT_FALSE(flags.exitPermitted);
    // An unknown command is not handled and returns false.
    EXPECT_FALSE(runUpdateOperation("update_everything", context));
}

}  // namespace
}  // namespace tavrin
