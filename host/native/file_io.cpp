#include "host/native/file_io.hpp"

#include "host/native/temporary_names.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace tavrin {

std::string osErrorText(int err) { return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")"; }

namespace {

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Result<std::optional<std::string>> readFileUpTo(const std::string& path, std::size_t limit) {
    using R = Result<std::optional<std::string>>;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return R::failure(osErrorText(errno));
    const FdCloser closer{fd};
    std::string out;
    struct stat st {};
    // Only a regular file's size is known before reading; devices and pipes report 0 or nothing.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        if (static_cast<std::uintmax_t>(st.st_size) > limit) return R::success(std::nullopt);
        out.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return R::failure(osErrorText(errno));
        }
        if (static_cast<std::size_t>(n) > limit - out.size()) return R::success(std::nullopt);
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return R::success(std::move(out));
}

Result<std::string> readWholeFile(const std::string& path) {
    auto read = readFileUpTo(path, std::numeric_limits<std::size_t>::max());
    if (!read.ok()) return Result<std::string>::failure(read.message());
    return Result<std::string>::success(std::move(*std::move(read).value()));
}

namespace {

// A process that still runs may be in the middle of its own save of the same file.
bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Removes the regular files in folder that are temporaries of base left by writers that no
// longer run (killed mid-write, so their clean-up never happened).
void removeStaleTemporaries(const std::string& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const auto writer = temporaryWriter(entry->d_name, base);
        if (!writer || *writer > static_cast<unsigned long>(std::numeric_limits<pid_t>::max()) ||
            processRuns(static_cast<pid_t>(*writer)))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            stale.emplace_back(entry->d_name);
    }
    for (const std::string& name : stale) ::unlinkat(::dirfd(dir), name.c_str(), 0);
    ::closedir(dir);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

// The file a save replaces: the path itself, or the regular file a link at it points to, with
// its status when it exists.
struct SaveTarget {
    std::string path;
    std::optional<struct stat> existing;
};

Result<SaveTarget> saveTarget(const std::string& path) {
    using R = Result<SaveTarget>;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return R::success({path, std::nullopt});
        return R::failure(osErrorText(errno));
    }
    std::string target = path;
    if (S_ISLNK(st.st_mode)) {
        // Renaming over the link would replace the link itself with a plain file.
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved)
            return R::failure(errno == ENOENT ? std::string("it is a link to a file that does not exist")
                                              : osErrorText(errno));
        target = resolved;
        std::free(resolved);
        if (::stat(target.c_str(), &st) != 0) return R::failure(osErrorText(errno));
    }
    if (S_ISREG(st.st_mode)) return R::success({std::move(target), st});
    // Said as the rename onto a folder would say it.
    if (S_ISDIR(st.st_mode)) return R::failure(osErrorText(EISDIR));
    return R::failure("it is " + kindOf(st.st_mode) + ", not a regular file");
}

// Gives the temporary file the target's owner and group before it takes the target's place;
// otherwise root saving over a user's file would make it root's. A writer that may not give a
// file away keeps what it may: the group alone when it belongs to it, else nothing. EINVAL comes
// from ids that this user namespace cannot map, which the writer cannot keep either.
int keepOwner(int fd, const struct stat& target) {
    auto tolerated = [] { return errno == EPERM || errno == EINVAL; };
    if (::fchown(fd, target.st_uid, target.st_gid) == 0) return 0;
    if (!tolerated()) return errno;
    if (::fchown(fd, static_cast<uid_t>(-1), target.st_gid) == 0 || tolerated()) return 0;
    return errno;
}

void syncFolder(const std::string& folder) {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

Result<bool> replaceFileContents(const std::string& path, std::string_view bytes) {
    auto found = saveTarget(path);
    if (!found.ok()) return Result<bool>::failure(found.message());
    const SaveTarget& target = found.value();
    const mode_t mode = target.existing ? (target.existing->st_mode & 07777) : 0666;

    const std::size_t slash = target.path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target.path : target.path.substr(slash + 1);

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(folder, base, static_cast<unsigned long>(::getpid()));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Result<bool>::failure(osErrorText(errno));

    auto fail = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return Result<bool>::failure(osErrorText(err));
    };
    if (target.existing) {
        // The owner first: a change of owner clears the set-id bits that the mode then restores.
        if (const int err = keepOwner(fd, *target.existing)) return fail(err);
        // The creation mode passed through the umask; an existing file's bits are restored exactly.
        if (::fchmod(fd, mode) != 0) return fail(errno);
    }
    if (!writeAll(fd, bytes)) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(temporary.c_str(), target.path.c_str()) != 0) return fail(errno);

    // Make the rename itself durable; a failure here cannot undo the write, so it is ignored.
    syncFolder(folder);
    removeStaleTemporaries(folder, base);
    return Result<bool>::success(true);
}

}  // namespace tavrin
