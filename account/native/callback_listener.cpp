#include "account/native/callback_listener.hpp"

#include <array>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "account/native/callback_request.hpp"
#include "account/native/loopback_responses.hpp"
#include "account/native/loopback_socket.hpp"
#include "model/utf8_decode.hpp"

namespace tavrin {

namespace {

// Reads until the peer closes, a read fails or times out, the header block has ended, or the
// buffer is full. Whatever has arrived by then is the request.
std::string readRequest(SocketHandle connection) {
    std::array<char, kRequestBufferBytes> buffer{};
    std::size_t used = 0;
    while (used < buffer.size()) {
        const long n = receiveSome(connection, buffer.data() + used, buffer.size() - used);
        if (n <= 0) break;
        used += static_cast<std::size_t>(n);
        if (std::string_view(buffer.data(), used).find("\r\n\r\n") != std::string_view::npos) break;
    }
    return decodeUtf8(std::string_view(buffer.data(), used), ByteOrderMark::Keep);
}

// Serves one connection; the event to report when it was the callback, which ends the listener.
std::optional<std::string> serve(SocketHandle connection, int port, const ListenerTiming& timing) {
    prepareConnection(connection, timing.receiveTimeout);
    const auto params = parseCallbackRequest(readRequest(connection));
    if (!params) {
        sendAll(connection, kNotFoundResponse);
        closeSocket(connection);
        return std::nullopt;
    }
    sendAll(connection, successResponse());
    closeSocket(connection);
    return callbackPayloadJson(port, *params);
}

void listenUntilCallback(LoopbackListener listener, CallbackSender send, ListenerTiming timing) {
    const auto deadline = std::chrono::steady_clock::now() + timing.lifetime;
    while (std::chrono::steady_clock::now() < deadline) {
        SocketHandle connection = kNoSocket;
        switch (acceptConnection(listener.socket, connection)) {
            case AcceptResult::NoneWaiting: std::this_thread::sleep_for(timing.idleSleep); continue;
            case AcceptResult::Failed: std::this_thread::sleep_for(timing.errorSleep); continue;
            case AcceptResult::Accepted: break;
        }
        if (const auto callback = serve(connection, listener.port, timing)) {
            // Closed before the report: whoever hears it finds the port shut, never still open.
            closeSocket(listener.socket);
            send(*callback);
            return;
        }
    }
    closeSocket(listener.socket);
    send(timeoutPayloadJson(listener.port));
}

}  // namespace

Result<int> startCallbackListener(CallbackSender send, ListenerTiming timing) {
    auto opened = openLoopbackListener();
    if (!opened.ok()) return Result<int>::failure(opened.message());
    const LoopbackListener listener = opened.value();
    // Detached: nothing stops a listener but its callback or its deadline, and the program may end
    // while one still waits (the system closes its socket then).
    std::thread(listenUntilCallback, listener, std::move(send), timing).detach();
    return Result<int>::success(listener.port);
}

}  // namespace tavrin
