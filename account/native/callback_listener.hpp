#pragma once
// The one-shot sign-in listener: a TCP socket on 127.0.0.1 that waits, on a thread of its own,
// for the browser's redirect to http://127.0.0.1:<port>/callback, answers it, reports it once as
// qv-account-callback and closes. It never blocks the window: the command that starts it returns
// the port at once.

#include <chrono>
#include <functional>
#include <string>

#include "model/result.hpp"

namespace tavrin {

inline constexpr std::string_view kAccountCallbackEvent = "qv-account-callback";

// How long a listener lives and how it waits. Tests shorten them; the program uses the defaults.
struct ListenerTiming {
    std::chrono::milliseconds lifetime{600'000};      // then it reports "timeout" and closes
    std::chrono::milliseconds idleSleep{100};         // no connection waiting
    std::chrono::milliseconds errorSleep{200};        // accept failed otherwise
    std::chrono::milliseconds receiveTimeout{5'000};  // a client that stops sending
};

// Receives the payload of the listener's one event; called on the listener's thread, so it must
// be safe to call from any thread.
using CallbackSender = std::function<void(const std::string& payloadJson)>;

// Opens the socket and starts the listener's thread; the port, or the system's description of
// why the socket could not be opened (then no thread was started).
Result<int> startCallbackListener(CallbackSender send, ListenerTiming timing = {});

// Bytes of one request the listener reads at most; the rest is never read.
inline constexpr std::size_t kRequestBufferBytes = 8192;

}  // namespace tavrin
