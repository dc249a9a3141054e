/*
 * Linux side of locating the running program, preparing a download file beside it, swapping it in
 * and starting the new program. The download file is created with mkostemp in the program's
 * folder, so the later rename stays within one file system, and is written through
 * openDownloadFile. replaceProgram copies the program's owner, group and permission bits onto it,
 * flushes it and renames it over the program. runningArguments and startProgram then let the
 * caller start the new file with the same arguments in a process group of its own.
 */
#include "host/native/updater/program_file.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "host/native/file_io.hpp"

// The process environment, passed to posix_spawn so the new program starts with the same
// variables.
extern char** environ;

namespace tavrin {

Result<std::string> runningProgramPath() {
    std::error_code ec;
    // /proc/self/exe is a symbolic link to the executable the process was started from.
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return Result<std::string>::failure(osErrorText(ec.value()));
    return Result<std::string>::success(path.string());
}

Result<std::string> makeDownloadFile(const std::string& programPath) {
    using R = Result<std::string>;
    const auto folder = std::filesystem::path(programPath).parent_path();
    // mkostemp replaces XXXXXX in pattern in place and creates the file for this user alone, so on
    // success pattern is the new file's path; O_CLOEXEC keeps the descriptor out of programs
    // started meanwhile.
    std::string pattern = (folder / ".~tavrin-update-XXXXXX").string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return R::failure("The update cannot be installed in " + folder.string() + ": " + osErrorText(err));
    }
    ::close(fd);
    // Only the path is returned; the file stays, empty, until openDownloadFile opens it again.
    return R::success(std::move(pattern));
}

// "w" truncates, and glibc's "e" opens the descriptor with O_CLOEXEC.
std::FILE* openDownloadFile(const std::string& path) { return std::fopen(path.c_str(), "wbe"); }

// Errors are ignored, so a file that is already gone is no failure.
void removeDownloadFile(const std::string& path) { ::unlink(path.c_str()); }

Result<AfterInstall> installDownload(const std::string& downloadPath, const std::string& programPath,
                                     const HeldFileCheck&) {
    // The check is not called here; the rename alone installs, and a successful one is followed by
    // a restart.
    const auto replaced = replaceProgram(downloadPath, programPath);
    if (!replaced.ok()) return Result<AfterInstall>::failure(replaced.message());
    return Result<AfterInstall>::success(AfterInstall::restartProgram);
}

Result<bool> replaceProgram(const std::string& temporaryPath, const std::string& programPath) {
    using R = Result<bool>;
    // Every failure after this point goes through fail, which removes the temporary file so none
    // is left in the program's folder.
    auto fail = [&](const std::string& what, int err) {
        ::unlink(temporaryPath.c_str());
        return R::failure("The update could not be installed (" + what + "): " + osErrorText(err));
    };
    struct stat program {};
    if (::stat(programPath.c_str(), &program) != 0) return fail("the program file", errno);
    const int fd = ::open(temporaryPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail("the downloaded file", errno);
    // Owner first: changing the owner clears set-id bits, which the mode then puts back.
    if (::fchown(fd, program.st_uid, program.st_gid) != 0) {
        // Another user's program keeps our ownership; its permission bits still carry over.
    }
    // The mask keeps the permission, set-id and sticky bits and drops the file type, so a program
    // with mode 0750 gives the download 0750 too; fsync puts the content on disk before the rename
    // can make it the program.
    const bool ready = ::fchmod(fd, program.st_mode & 07777) == 0 && ::fsync(fd) == 0;
    // errno is read before close, which could overwrite it.
    const int err = errno;
    ::close(fd);
    if (!ready) return fail("the downloaded file", err);
    // rename replaces the old name in one step; a directory at programPath makes it fail, and the
    // temporary file is then removed.
    if (::rename(temporaryPath.c_str(), programPath.c_str()) != 0) return fail("replacing the program", errno);
    return R::success(true);
}

std::vector<std::string> runningArguments() {
    std::vector<std::string> arguments;
    const auto text = readFileUpTo("/proc/self/cmdline", 1 << 20);
    if (!text.ok() || !text.value()) return arguments;
    const std::string& all = *text.value();
    // /proc/self/cmdline holds the arguments, each ended by a NUL, so "a\0b\0" gives "a" and "b":
    // after the last NUL, start equals the size and the loop ends. Text without a final NUL gives
    // its rest as the last argument.
    for (std::size_t start = 0; start < all.size();) {
        const auto end = all.find('\0', start);
        arguments.push_back(all.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return arguments;
}

Result<bool> startProgram(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    // With no known arguments, the path itself becomes the program's name.
    if (argv.empty()) argv.push_back(const_cast<char*>(path.c_str()));
    // posix_spawn needs argv ended by a null pointer.
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that this program's end (and whatever ends this program's group)
    // does not take the new one with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group whose id is its own process id.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    // No file actions are given, so the child gets every descriptor of this process that is not
    // marked close-on-exec; posix_spawn returns its error number instead of setting errno.
    const int err = ::posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (err != 0) return Result<bool>::failure("The new version could not be started: " + osErrorText(err));
    return Result<bool>::success(true);
}

}  // namespace tavrin
