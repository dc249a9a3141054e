/*
 * Runs tavrin::cli::run either in-process or as the installed program, through the Runner
 * parameter, and checks exit status, stdout and stderr against exact text or required pieces. Each
 * CliCommands test gets a fresh mkdtemp folder for its outputs, and TearDown restores owner
 * permissions so folders a test made read-only can still be removed. Expected documents come from
 * a golden normalized JSON fixture; a save is checked by normalizing its output again. CliOutput
 * is not parameterized: it drives run with a failing stream, then the real program with stdout
 * sent to /dev/full.
 */
#include "cli/commands.hpp"
#include "model/records.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_test_support.hpp"
#include "model/read_limits.hpp"

namespace tavrin::cli {
namespace {

namespace fs = std::filesystem;

using test_support::Outcome;

// Wraps the shared helper so that both runners have the signature that Runner::run stores.
Outcome inProcess(const std::vector<std::string>& args) { return test_support::runInProcess(args); }

// The installed program, with stdout and stderr kept apart.
Outcome binary(const std::vector<std::string>& args) {
    // If pipe creation fails, status -1 marks the outcome, which no real exit code can equal.
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {-1, "", "pipe failed"};
    const pid_t child = fork();
    if (child == 0) {
        // The child's stdout and stderr become the write ends of the two pipes.
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // Closing the originals leaves fds 1 and 2 as the child's only write ends, so the parent
        // sees end of file once the program exits.
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        // argv[0] is the program path; the casts exist only because execv takes non-const char
        // pointers.
        std::vector<char*> argv{const_cast<char*>(TAVRIN_CLI)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TAVRIN_CLI, argv.data());
        // Reached only if execv fails; _exit leaves the forked copy without running the test
        // process's exit handlers.
        _exit(127);
    }
    // The parent must drop its write ends, or read would never return 0 and the loop would wait
    // forever.
    close(outPipe[1]);
    close(errPipe[1]);
    Outcome o;
    // Both pipes are polled together, so a child that fills one pipe while the parent waits on the
    // other cannot stall.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&o.out, &o.err};
    // Counts pipes still open; poll skips an entry whose fd has been set negative.
    int open = 2;
    while (open > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR are taken too, so the final read that returns 0 on a closed pipe
            // actually happens.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gets minus the signal number, which never collides with a normal
    // exit code.
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return o;
}

// name labels the test instance and failure output; run produces the Outcome for an argument list.
struct Runner {
    const char* name;
    Outcome (*run)(const std::vector<std::string>&);
};
// Found by googletest through argument-dependent lookup, so a failing case prints the runner's
// name.
void PrintTo(const Runner& r, std::ostream* os) { *os << r.name; }

// Fixtures live in the source tree, whose path is given at build time.
std::string fixturePath(const std::string& name) { return std::string(TAVRIN_SOURCE_DIR) + "/tests/fixtures/" + name; }

// Reads bytes unchanged; a file that cannot be opened yields an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Swaps the quoted value of the indented appVersion key. The key text is 17 characters, so the
// replacement starts at at + 18, past the opening quote, and covers from.size() characters:
// "0.0.9" spans 5.
std::string withAppVersion(std::string json, const std::string& from, const std::string& to) {
    const std::string key = "\n  \"appVersion\": ";
    const std::size_t at = json.find(key + "\"" + from + "\"");
    // A missing key is reported, and the text is returned unchanged so the later comparison fails
    // as well.
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) json.replace(at + key.size() + 1, from.size(), to);
    return json;
}

// Builds libzip's own message for an error code, so the expected stderr matches whichever libzip
// is installed.
std::string libzipMessage(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

// Every path below root, so a test can tell that a command left nothing behind.
std::set<std::string> listing(const fs::path& root) {
    // Holds every descendant of root but not root itself.
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root)) names.insert(e.path().string());
    return names;
}

class CliCommands : public testing::TestWithParam<Runner> {
protected:
    // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable array.
    void SetUp() override {
        char pattern[] = "/tmp/tavrin-cli-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // Owner rights are added back to the root and every subfolder, so remove_all can enter a
        // folder a test locked. Errors are ignored so cleanup never fails a test.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& e : fs::recursive_directory_iterator(dir_, ignored))
            if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }
    Outcome cli(const std::vector<std::string>& args) const { return GetParam().run(args); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    // Read once per test instance; it is the expected normalize output of the hand-written
    // fixture.
    const std::string golden_ = slurp(fixturePath("hand-written.normalized.json"));
};

TEST_P(CliCommands, AnswersEachCommandWithItsOutputAndExitStatus) {
    // Refusals print their message followed by a single newline.
    const std::string notADiagram = std::string(kNotADiagram) + "\n";
    fs::create_directory(path("folder"));
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::optional<std::string> out;   // exact, when given
        std::optional<std::string> err;   // exact, when given
        std::vector<std::string> outHas;  // pieces that must appear
        std::vector<std::string> errHas;
    } cases[] = {
        // The document as read: defaults filled in, unusable objects dropped, appVersion kept.
        {"plain JSON", {"normalize", fixturePath("hand-written.json")}, 0, golden_, "", {}, {}},
        {"plain JSON after a byte order mark", {"normalize", fixturePath("bom.json")}, 0, golden_, "", {}, {}},
        {"archive from another tool", {"normalize", fixturePath("foreign-layout.tavrin")}, 0, golden_, "", {}, {}},
        // Refusals: the reason alone on stderr.
        {"cut-off JSON", {"normalize", fixturePath("truncated.json")}, 1, "", notADiagram, {}, {}},
        {"another format", {"normalize", fixturePath("other-format.json")}, 1, "", notADiagram, {}, {}},
        {"byte order mark in archive", {"normalize", fixturePath("bom-in-archive.tavrin")}, 1, "", notADiagram, {}, {}},
        {"PK and no archive",
         {"normalize", fixturePath("pk-garbage.tavrin")},
         1,
         "",
         libzipMessage(ZIP_ER_NOZIP) + "\n",
         {},
         {}},
        // The command cannot run.
        {"missing file",
         {"normalize", path("absent.tavrin")},
         2,
         "",
         std::nullopt,
         {},
         {path("absent.tavrin"), "No such file or directory"}},
        {"a folder", {"normalize", path("folder")}, 2, "", std::nullopt, {}, {path("folder"), "folder"}},
        {"normalize without FILE", {"normalize"}, 2, "", std::nullopt, {}, {"normalize"}},
        {"normalize with two files",
         {"normalize", fixturePath("hand-written.json"), path("x")},
         2,
         "",
         std::nullopt,
         {},
         {"normalize"}},
        {"save without OUT", {"save", fixturePath("hand-written.json")}, 2, "", std::nullopt, {}, {"save"}},
        {"unknown command", {"frobnicate", "x"}, 2, "", std::nullopt, {}, {"frobnicate"}},
        {"no command", {}, 2, "", std::nullopt, {}, {"normalize", "save"}},
        {"help", {"--help"}, 0, std::nullopt, "", {"normalize FILE", "save IN OUT"}, {}},
    };
    // SCOPED_TRACE names the case in every failure inside this iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = cli(c.args);
        // On a status mismatch, stderr is printed to show why.
        EXPECT_EQ(o.status, c.status) << o.err;
        if (c.out) {
            EXPECT_EQ(o.out, *c.out);
        }
        if (c.err) {
            EXPECT_EQ(o.err, *c.err);
        }
        for (const std::string& piece : c.outHas) EXPECT_NE(o.out.find(piece), std::string::npos) << piece;
        for (const std::string& piece : c.errHas) EXPECT_NE(o.err.find(piece), std::string::npos) << piece;
    }
}

TEST_P(CliCommands, SavedFileReadsBackAsItsInputWithThisAppVersion) {
    // A save stamps this build's version, so the golden text's appVersion is replaced before
    // comparing.
    const std::string expected = withAppVersion(golden_, "0.0.9", std::string(APP_VERSION));
    for (const char* input : {"hand-written.json", "foreign-layout.tavrin"}) {
        SCOPED_TRACE(input);
        const std::string out = path(std::string(input) + ".saved.tavrin");
        const Outcome saved = cli({"save", fixturePath(input), out});
        EXPECT_EQ(saved.status, 0) << saved.err;
        EXPECT_EQ(saved.out, "");
        EXPECT_EQ(saved.err, "");
        // Every saved file must begin with the ZIP local file header signature.
        EXPECT_EQ(slurp(out).substr(0, 4), std::string("PK\3\4", 4));

        const Outcome again = cli({"normalize", out});
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.out, expected);
    }
    // Only the two outputs remain, so no temporary file survives a successful save.
    EXPECT_EQ(listing(dir_), (std::set<std::string>{path("hand-written.json.saved.tavrin"),
                                                    path("foreign-layout.tavrin.saved.tavrin")}));
}

TEST_P(CliCommands, SaveThatCannotCompleteLeavesNothingBehind) {
    fs::create_directories(path("taken/inside"));
    std::ofstream(path("taken/inside/file")) << "kept";
    fs::create_directory(path("locked"));
    fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    // Root ignores folder modes, so the read-only folder case is skipped for root at the loop.
    const bool rootIgnoresModes = geteuid() == 0;

    const struct {
        const char* what;
        std::string in, out;
        int status;
        std::string errHas;
    } cases[] = {
        // The temporary file is written before the rename onto a folder fails.
        {"OUT is a folder", fixturePath("hand-written.json"), path("taken"), 2, path("taken")},
        {"OUT in a missing folder", fixturePath("hand-written.json"), path("nowhere/out.tavrin"), 2,
         path("nowhere/out.tavrin")},
        {"OUT in a read-only folder", fixturePath("hand-written.json"), path("locked/out.tavrin"), 2,
         path("locked/out.tavrin")},
        {"IN is refused", fixturePath("truncated.json"), path("out.tavrin"), 1, std::string(kNotADiagram)},
        {"IN is missing", path("absent.json"), path("out.tavrin"), 2, path("absent.json")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (rootIgnoresModes && c.out.find("/locked/") != std::string::npos) continue;
        // The folder is listed before and after each case to show that a failed save added or
        // removed nothing.
        const std::set<std::string> before = listing(dir_);
        const Outcome o = cli({"save", c.in, c.out});
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(c.errHas), std::string::npos) << o.err;
        EXPECT_EQ(listing(dir_), before);
    }
    // The folder that OUT named keeps its contents.
    EXPECT_EQ(slurp(path("taken/inside/file")), "kept");
}

TEST_P(CliCommands, OverwritingAFileKeepsItsPermissionBits) {
    // The second mode overwrites the archive left by the first pass, so both a text file and an
    // archive get replaced.
    for (const fs::perms mode : {fs::perms(0640), fs::perms(0755)}) {
        const std::string out = path("existing.tavrin");
        std::ofstream(out) << "old contents";
        fs::permissions(out, mode);
        const Outcome o = cli({"save", fixturePath("hand-written.json"), out});
        EXPECT_EQ(o.status, 0) << o.err;
        // The mask drops the file-type bits and keeps only the permission bits that the save must
        // preserve.
        EXPECT_EQ(fs::status(out).permissions() & fs::perms::mask, mode);
        EXPECT_EQ(slurp(out).substr(0, 4), std::string("PK\3\4", 4));
        EXPECT_EQ(cli({"normalize", out}).out, withAppVersion(golden_, "0.0.9", std::string(APP_VERSION)));
    }
}

// A save replaces only a regular file or makes a new one: the rename would otherwise put a plain
// file in the place of a pipe, a device node or a link to nothing.
TEST_P(CliCommands, SaveRefusesWhatIsNotARegularFileAndLeavesIt) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_symlink(path("nowhere"), path("dangling"));
    // A device node of its own (the same device as /dev/null) when this process may make one.
    mknod(path("null").c_str(), S_IFCHR | 0600, makedev(1, 3));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"pipe", "it is a named pipe, not a regular file"},
        {"dangling", "it is a link to a file that does not exist"},
        {"null", "it is a character device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat before {};
        if (lstat(path(c.name).c_str(), &before) != 0) continue;  // no device node here
        const std::set<std::string> names = listing(dir_);
        const Outcome o = cli({"save", fixturePath("hand-written.json"), path(c.name)});
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "tavrin-cli: cannot write " + path(c.name) + ": " + c.reason + "\n");
        struct stat after {};
        ASSERT_EQ(lstat(path(c.name).c_str(), &after), 0);
        // Unchanged mode, inode and device number show the entry was left in place, not replaced.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_EQ(listing(dir_), names);
    }
    // Saving through the dangling link did not create the file it points to.
    EXPECT_FALSE(fs::exists(path("nowhere")));
}

// Reading stops at the document limit, before the memory is spent: a device that never ends and
// a sparse file of a gigabyte are refused as too large, like a diagram that inflates past it.
TEST_P(CliCommands, ReadingStopsAtTheDocumentLimit) {
    std::ofstream(path("sparse.json")).close();
    // 1 << 30 bytes is one gibibyte, stored sparse, so the test costs no disk space.
    fs::resize_file(path("sparse.json"), std::uintmax_t{1} << 30);
    const std::string tooLarge = std::string(kTooLarge) + "\n";
    const std::vector<std::string> cases[] = {
        {"normalize", "/dev/zero"},
        {"normalize", path("sparse.json")},
        {"svg", path("sparse.json")},
        {"save", "/dev/zero", path("out.tavrin")},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const Outcome o = cli(args);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, tooLarge);
    }
    // The refused save of /dev/zero left no output file.
    EXPECT_FALSE(fs::exists(path("out.tavrin")));
}

// Output that did not reach its file is a failure a script can see, not a success.
TEST(CliOutput, AFailedWriteOfTheOutputIsExitTwo) {
    const std::string file = fixturePath("hand-written.json");
    const std::vector<std::string> cases[] = {{"normalize", file}, {"svg", file}, {"--help"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        // With no buffer, every write sets badbit, as a failed output would.
        std::ostream broken(nullptr);  // a stream that fails every write
        std::ostringstream err;
        EXPECT_EQ(run(args, broken, err), 2);
        EXPECT_EQ(err.str(), "tavrin-cli: cannot write the output\n");

        // The real program writing to a full disk.
        std::string command = std::string(TAVRIN_CLI);
        for (const std::string& a : args) command += " '" + a + "'";
        const std::string errFile = testing::TempDir() + "tavrin-cli-full-" + args[0] + ".err";
        // /dev/full fails every write with ENOSPC; stderr goes to a file so its exact text can be
        // checked.
        const int status = std::system((command + " > /dev/full 2> '" + errFile + "'").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_EQ(slurp(errFile), "tavrin-cli: cannot write the output: No space left on device (os error 28)\n");
        std::remove(errFile.c_str());
    }
}

// Each instance's name comes from Runner::name, so failures read as InProcess or Binary.
INSTANTIATE_TEST_SUITE_P(Cli, CliCommands, testing::Values(Runner{"InProcess", &inProcess}, Runner{"Binary", &binary}),
                         [](const testing::TestParamInfo<Runner>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::cli
