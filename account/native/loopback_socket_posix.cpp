/*
 * POSIX sockets behind the listener's calls: open a non-blocking loopback listener, poll it for
 * connections, and switch each accepted connection to blocking reads with a time-out. The
 * connection is then read, written and closed. Interrupted reads and sends are retried, and a
 * failure while opening closes the socket and reports the system's text for errno.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "account/native/loopback_socket.hpp"
#include "host/native/file_io.hpp"

namespace tavrin {

namespace {

int fdOf(SocketHandle s) { return static_cast<int>(s); }

// Changes only O_NONBLOCK in the current flags; returns false when either fcntl fails, leaving
// errno for the caller.
bool setNonBlocking(int fd, bool on) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    return ::fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

// err is taken at the call site before close runs, so close cannot overwrite the errno being
// reported; fd is -1 when no socket exists yet.
Result<LoopbackListener> failedWith(int fd, int err) {
    if (fd >= 0) ::close(fd);
    return Result<LoopbackListener>::failure(osErrorText(err));
}

}  // namespace

Result<LoopbackListener> openLoopbackListener() {
    // Close-on-exec, so a program the host starts (the browser) never inherits the socket.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return failedWith(-1, errno);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system choose a free port; getsockname below reads back which one, in
    // network byte order, hence ntohs.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return failedWith(fd, errno);
    if (::listen(fd, 128) != 0) return failedWith(fd, errno);
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return failedWith(fd, errno);
    if (!setNonBlocking(fd, true)) return failedWith(fd, errno);
    return Result<LoopbackListener>::success({fd, ntohs(address.sin_port)});
}

AcceptResult acceptConnection(SocketHandle listener, SocketHandle& connection) {
    // Close-on-exec for the same reason as the listener. Because the listener is non-blocking, an
    // empty queue fails with EAGAIN or EWOULDBLOCK instead of waiting.
    const int fd = ::accept4(fdOf(listener), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        connection = fd;
        return AcceptResult::Accepted;
    }
    return errno == EAGAIN || errno == EWOULDBLOCK ? AcceptResult::NoneWaiting : AcceptResult::Failed;
}

void prepareConnection(SocketHandle connection, std::chrono::milliseconds timeout) {
    // Linux hands accepted sockets a blocking mode of their own, but other systems copy the
    // listener's, so it is set either way.
    setNonBlocking(fdOf(connection), false);
    timeval tv{};
    // The time-out is split into seconds and microseconds: 2500 ms becomes 2 s and 500000 µs.
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    ::setsockopt(fdOf(connection), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

long receiveSome(SocketHandle connection, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::recv(fdOf(connection), buffer, size, 0);
        // A signal interrupting recv is not a failure, so the read is retried.
        if (n < 0 && errno == EINTR) continue;
        return static_cast<long>(n);
    }
}

void sendAll(SocketHandle connection, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL: a browser that closed its end must not end the program with SIGPIPE.
        const ssize_t n = ::send(fdOf(connection), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A send of zero bytes, or a failure other than EINTR, ends the loop; a partial send drops
        // the bytes already sent and tries the rest.
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void closeSocket(SocketHandle socket) {
    if (socket != kNoSocket) ::close(fdOf(socket));
}

}  // namespace tavrin
