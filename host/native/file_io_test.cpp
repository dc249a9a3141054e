// The bounded read at its limit, for a regular file (whose size is known before reading) and a
// pipe (whose size is only known by reading it), across the steps the reader takes.

#include "host/native/file_io.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>

namespace tavrin {
namespace {

// The content as a regular file, or as the read end of a pipe that a thread fills and closes.
std::optional<std::string> readBack(const std::string& content, std::size_t limit, bool pipe) {
    if (!pipe) {
        char pattern[] = "/tmp/tavrin-file-io-XXXXXX";
        const int fd = ::mkstemp(pattern);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        ::close(fd);
        auto read = readFileUpTo(pattern, limit);
        ::unlink(pattern);
        EXPECT_TRUE(read.ok()) << read.message();
        return read.ok() ? read.value() : std::nullopt;
    }
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        std::string_view rest = content;
        while (!rest.empty()) {
            const ssize_t n = ::write(ends[1], rest.data(), rest.size());
            if (n <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::close(ends[1]);
    });
    auto read = readFileUpTo("/dev/fd/" + std::to_string(ends[0]), limit);
    // Drained, so the writer never writes to a pipe without a reader (SIGPIPE).
    char sink[65536];
    while (::read(ends[0], sink, sizeof sink) > 0) {}
    ::close(ends[0]);
    writer.join();
    EXPECT_TRUE(read.ok()) << read.message();
    return read.ok() ? read.value() : std::nullopt;
}

TEST(ReadFileUpTo, ReadsExactlyTheLimitAndRefusesOneByteMore) {
    constexpr std::size_t limit = 3 * 65536 + 7;  // not a whole number of the reader's steps
    std::string content(limit + 1, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31);
    struct Case {
        std::size_t size;
        bool fits;
    } cases[] = {{0, true}, {1, true}, {65536, true}, {limit, true}, {limit + 1, false}};
    for (const bool pipe : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE((pipe ? "pipe of " : "file of ") + std::to_string(c.size));
            const auto read = readBack(content.substr(0, c.size), limit, pipe);
            ASSERT_EQ(read.has_value(), c.fits);
            if (c.fits) EXPECT_EQ(*read, content.substr(0, c.size));
        }
    }
}

TEST(ReadFileUpTo, FailsWithTheSystemsDescription) {
    const auto missing = readFileUpTo("/nonexistent/tavrin", 10);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace tavrin
