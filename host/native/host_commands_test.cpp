// The host commands against real files in a temporary folder, with the data and home folders
// pointed there through the environment.

#include "host/native/host_commands.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/native/recent_files.hpp"
#include "model/json_reader.hpp"
#include "model/read_limits.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened reads as empty.
std::string readRaw(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeRaw(const fs::path& p, std::string_view bytes) {
    // Truncates, so it both makes and overwrites test files.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Quotes a string for JSON, escaping only quote and backslash, enough for the temporary paths
// built here.
std::string jsonText(std::string_view s) {
    std::string out;
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Names of the entries of a folder, for checking that no temporary file is left behind.
std::vector<std::string> entries(const fs::path& folder) {
    // Sorted so comparisons do not depend on the order the directory listing returns.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets a fresh temporary root with home and data folders under it, HOME and
// XDG_DATA_HOME pointing there, USERPROFILE unset and the root as working folder; TearDown
// restores the environment and working folder and removes the root.
class HostCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // saved_ keeps one entry per name in this order, which TearDown relies on when it restores
        // them by index.
        for (const char* name : {"HOME", "USERPROFILE", "XDG_DATA_HOME"}) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        // mkdtemp replaces the X's in place, so the array must be writable, and creates the folder
        // under a unique name.
        char pattern[] = "/tmp/tavrin-host-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        home_ = root_ / "home";
        data_ = root_ / "data";
        fs::create_directories(home_);
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        unsetenv("USERPROFILE");
        oldCwd_ = fs::current_path();
        fs::current_path(root_);  // the fixed "P:\ZO Doza" candidate is relative here
    }
    void TearDown() override {
        // The working folder is restored before the root it points into is removed.
        fs::current_path(oldCwd_);
        const char* names[] = {"HOME", "USERPROFILE", "XDG_DATA_HOME"};
        for (int i = 0; i < 3; ++i) {
            if (saved_[i]) setenv(names[i], saved_[i]->c_str(), 1);
            else unsetenv(names[i]);
        }
        std::error_code ec;
        // Gives the owner full rights back first, so remove_all can enter a folder a test made
        // read-only; errors are ignored.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    HostReply run(std::string_view command, std::string_view args = "{}") {
        // Every command shares flags_, so flag changes are visible to the test.
        return runHostCommand(command, args, flags_);
    }
    // The reply of a command that must succeed.
    std::string ok(std::string_view command, std::string_view args = "{}") {
        // A failure is recorded with the command, arguments and failure text, and the empty JSON
        // is still returned so the test carries on.
        const HostReply r = run(command, args);
        EXPECT_TRUE(r.ok) << command << " " << args << ": " << r.failure;
        return r.json;
    }
    std::string pathArg(const fs::path& p) { return "{\"path\":" + jsonText(p.string()) + "}"; }
    // The data folder the commands use under XDG_DATA_HOME, as the tests below expect it.
    fs::path appFolder() const { return data_ / "com.tavrin.app"; }
    fs::path recentFile() const { return appFolder() / "recent-files.json"; }

    fs::path root_, home_, data_, oldCwd_;
    std::vector<std::optional<std::string>> saved_;
    HostFlags flags_;
};

// Every byte value 0..255, written as the JSON array the command takes and kept raw for comparing
// what lands on disk.
TEST_F(HostCommands, WriteThenReadCarriesEveryByteValueAndCreatesFolders) {
    std::string contents = "[";
    std::string raw;
    for (int b = 0; b < 256; ++b) {
        contents += (b ? "," : "") + std::to_string(b);
        raw.push_back(static_cast<char>(b));
    }
    contents += "]";
    // Two missing parent folders, which write_file_bytes must create.
    const fs::path file = root_ / "new" / "deeper" / "all.bin";
    const std::string args = "{\"path\":" + jsonText(file.string()) + ",\"contents\":" + contents + "}";
    EXPECT_EQ(ok("write_file_bytes", args), "null");
    EXPECT_EQ(readRaw(file), raw);
    EXPECT_EQ(ok("read_file_bytes", pathArg(file)), contents);
    // Only the target remains in its folder: the temporary used for the replace is gone.
    EXPECT_EQ(entries(file.parent_path()), std::vector<std::string>{"all.bin"});

    // [] empties an existing file
    EXPECT_EQ(ok("write_file_bytes", "{\"path\":" + jsonText(file.string()) + ",\"contents\":[]}"), "null");
    // An empty array leaves a file of zero bytes, not a removed one.
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(ok("read_file_bytes", pathArg(file)), "[]");
}

TEST_F(HostCommands, ReadFailuresNameThePathAndTheSystemError) {
    fs::create_directories(root_ / "folder");
    // Each failure text is the path followed by the system's description and its error number.
    struct Case {
        fs::path path;
        std::string description;
    } cases[] = {
        {root_ / "missing.bin", "No such file or directory (os error 2)"},
        {root_ / "folder", "Is a directory (os error 21)"},
    };
    for (const auto& c : cases) {
        const HostReply r = run("read_file_bytes", pathArg(c.path));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure, "Could not read " + c.path.string() + ": " + c.description);
    }
}

TEST_F(HostCommands, WriteReplacesThroughARenameKeepingPermissions) {
    const fs::path file = root_ / "doc.tavrin";
    writeRaw(file, "old content");
    // A mode the replacement file must carry over, since the rename puts a new file in place.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    EXPECT_EQ(ok("write_file_bytes", "{\"path\":" + jsonText(file.string()) + ",\"contents\":[104,105]}"), "null");
    EXPECT_EQ(readRaw(file), "hi");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Only the file and home remain: the temporary was renamed into place, not left beside it.
    EXPECT_EQ(entries(root_), (std::vector<std::string>{"doc.tavrin", "home"}));

    // Through a link the linked file is replaced and the link stays a link.
    const fs::path link = root_ / "link.tavrin";
    // The link points at the file written above; saving through it must keep the link itself.
    fs::create_symlink(file, link);
    EXPECT_EQ(ok("write_file_bytes", "{\"path\":" + jsonText(link.string()) + ",\"contents\":[121]}"), "null");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readRaw(file), "y");
}

// The writer dies in the middle of a save: its file-size limit stops it after the first MiB of
// four, which kills it as SIGKILL would, at a point that does not depend on timing. The file
// keeps its old content whole.
TEST_F(HostCommands, AWriterKilledMidWriteLeavesTheOldFileWhole) {
    const fs::path file = root_ / "doc.tavrin";
    writeRaw(file, "old content");
    std::string args = "{\"path\":" + jsonText(file.string()) + ",\"contents\":[";
    // 4 << 20 = 4,194,304 elements of byte 110, four MiB of content.
    for (int i = 0; i < (4 << 20); ++i) args += i == 0 ? "110" : ",110";
    args += "]}";

    // The child does the write so its death does not end the test process.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // An RLIMIT_FSIZE of 1 << 20 bytes: the write that would pass one MiB raises SIGXFSZ,
        // whose default action ends the process.
        const rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        (void)runHostCommand("write_file_bytes", args, flags_);
        ::_exit(0);  // not reached: the limit ends the process during the write
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    // A normal exit would mean the write never hit the limit, and the test would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was meant to die mid-write";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    // The rename never happened, so the original file is untouched.
    EXPECT_EQ(readRaw(file), "old content");

    // Its temporary file outlived it; the next successful save of the same file removes it.
    const std::vector<std::string> left = entries(root_);
    // Three entries: the temporary, doc.tavrin and home; the temporary sorts first because '.'
    // comes before the letters.
    ASSERT_EQ(left.size(), 3u) << "the dead writer's temporary file";
    // Its name starts with .~ and the saved file's name followed by a dot.
    EXPECT_EQ(left[0].rfind(".~doc.tavrin.", 0), 0u) << left[0];
    // The next save removes the dead writer's temporary as well as using its own.
    EXPECT_EQ(ok("write_file_bytes", "{\"path\":" + jsonText(file.string()) + ",\"contents\":[104,105]}"), "null");
    EXPECT_EQ(entries(root_), (std::vector<std::string>{"doc.tavrin", "home"}));
    EXPECT_EQ(readRaw(file), "hi");
}

// Only what is certainly a temporary of the saved file, left by a writer that no longer runs,
// is removed: a live writer may be about to rename its own.
TEST_F(HostCommands, ASaveRemovesOnlyStaleTemporariesOfItsOwnFile) {
    // The child exits at once and is reaped, so its id names a writer that no longer runs.
    const pid_t gone = ::fork();  // a process id that certainly ran and has ended
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    char hex[32];
    // Process ids appear in hexadecimal in the temporary names, so the cases below build them the
    // same way.
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(gone));
    const std::string dead = hex;
    // This test process's own id names a writer that is still running.
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(::getpid()));
    const std::string alive = hex;

    const fs::path file = root_ / "doc.tavrin";
    writeRaw(file, "old");
    // Only names made of .~, the file name, a dead writer's id, two more fields and .tmp are
    // removed; the cases change one part at a time.
    struct Case {
        std::string name;
        bool removed;
    } cases[] = {
        {".~doc.tavrin." + dead + ".1a2b.0.tmp", true},
        {".~doc.tavrin." + dead + ".ff.3.tmp", true},
        {".~doc.tavrin." + alive + ".1a2b.0.tmp", false},     // its writer still runs
        {".~doc.tavrin.bak." + dead + ".1a2b.0.tmp", false},  // another file's temporary
        {".~doc." + dead + ".1a2b.0.tmp", false},             // another file's temporary
        {".~doc.tavrin." + dead + ".1a2b.tmp", false},        // not the naming rule
        {".~doc.tavrin." + dead + ".1a2b.0.1.tmp", false},
        {".~doc.tavrin." + dead + ".XY.0.tmp", false},
        {".~doc.tavrin." + dead + ".1a2b.0.tmp.keep", false},
        {"doc.tavrin." + dead + ".1a2b.0.tmp", false},
    };
    // Every case starts as a regular file with the same content, so only its name decides whether
    // it goes.
    for (const auto& c : cases) writeRaw(root_ / c.name, "partial");
    // Not regular files: a folder, and a link whose target must survive.
    const std::string folder = ".~doc.tavrin." + dead + ".1.1.tmp";
    const std::string link = ".~doc.tavrin." + dead + ".1.2.tmp";
    fs::create_directory(root_ / folder);
    writeRaw(root_ / "precious", "keep");
    // The target's content is checked after the save, so neither the link nor what it points at
    // may be touched.
    fs::create_symlink(root_ / "precious", root_ / link);

    // One save runs the cleanup; the checks below cover every case.
    EXPECT_EQ(ok("write_file_bytes", "{\"path\":" + jsonText(file.string()) + ",\"contents\":[104,105]}"), "null");
    for (const auto& c : cases) EXPECT_EQ(fs::exists(root_ / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(root_ / folder));
    EXPECT_TRUE(fs::is_symlink(root_ / link));
    EXPECT_EQ(readRaw(root_ / "precious"), "keep");
}

// The rename would put a plain file in the place of whatever the name holds: a save may replace
// only a regular file (or one a link points to) or make a new one; anything else is left alone.
TEST_F(HostCommands, WriteRefusesWhatIsNotARegularFile) {
    // A named pipe, a link to nothing and a link to the pipe: none of them a regular file.
    ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
    fs::create_symlink(root_ / "nowhere", root_ / "dangling");
    fs::create_symlink(root_ / "pipe", root_ / "to-pipe");
    // A device node of its own (the same device as /dev/null) when this process may make one.
    const bool device = ::mknod((root_ / "null").c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"pipe", "it is a named pipe, not a regular file"},
        {"to-pipe", "it is a named pipe, not a regular file"},
        {"dangling", "it is a link to a file that does not exist"},
        {"null", "it is a character device, not a regular file"},
    };
    for (const auto& c : cases) {
        const fs::path target = root_ / c.name;
        struct stat before {};
        // lstat fails here only for the device node that could not be made.
        if (::lstat(target.c_str(), &before) != 0) continue;  // no device node here
        const HostReply r = run("write_file_bytes", "{\"path\":" + jsonText(target.string()) + ",\"contents\":[1]}");
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.failure, "Could not write " + target.string() + ": " + c.reason);
        // lstat, not stat, so links are compared as links: an unchanged mode, inode and device id
        // show nothing was replaced.
        struct stat after {};
        ASSERT_EQ(::lstat(target.c_str(), &after), 0) << c.name;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_rdev, before.st_rdev) << c.name;
    }
    // The dangling link was not followed to create the file it names.
    EXPECT_EQ(fs::read_symlink(root_ / "dangling"), root_ / "nowhere");
    EXPECT_FALSE(fs::exists(root_ / "nowhere"));
    std::vector<std::string> expected{"dangling", "home", "pipe", "to-pipe"};
    // With the device node the sorted listing has null after home, at index 2.
    if (device) expected.insert(expected.begin() + 2, "null");
    EXPECT_EQ(entries(root_), expected);
}

// Root saving over a user's file must leave it the user's, with its mode: the set-group-id bit
// too, which a change of owner clears. Through a link the linked file keeps them.
TEST_F(HostCommands, WriteKeepsTheOwnerGroupAndMode) {
    // Giving a file to another user needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    const fs::path file = root_ / "theirs.tavrin";
    writeRaw(file, "old");
    // Owner first, then mode, because the change of owner clears the set-group-id bit that chmod
    // sets.
    ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(file.c_str(), 02640), 0);
    fs::create_symlink(file, root_ / "link.tavrin");
    // Saved directly and through the link; both times the linked file itself is inspected.
    for (const fs::path& path : {file, root_ / "link.tavrin"}) {
        EXPECT_EQ(ok("write_file_bytes", "{\"path\":" + jsonText(path.string()) + ",\"contents\":[104,105]}"), "null");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u) << path;
        EXPECT_EQ(st.st_gid, 4322u) << path;
        EXPECT_EQ(st.st_mode & 07777, 02640u) << path;
        EXPECT_EQ(readRaw(file), "hi");
    }
    EXPECT_TRUE(fs::is_symlink(root_ / "link.tavrin"));
}

// Reads stop at the document limit, whatever the file: a sparse file of gigabytes is refused
// without being read, and a device that never ends once the limit is passed.
TEST_F(HostCommands, ReadsStopAtTheirLimitsForFilesAndDevices) {
    const fs::path sparse = root_ / "sparse.tavrin";
    writeRaw(sparse, "");
    // 1 << 30 bytes of holes, a GiB that takes no space but is far over the document limit.
    fs::resize_file(sparse, std::uintmax_t{1} << 30);
    // /dev/zero never ends, so only stopping at the limit can end the read.
    fs::create_symlink("/dev/zero", root_ / "zeros");
    for (const char* name : {"sparse.tavrin", "zeros"}) {
        const HostReply r = run("read_file_bytes", pathArg(root_ / name));
        EXPECT_FALSE(r.ok) << name;
        EXPECT_EQ(r.failure, kTooLarge) << name;
        // The optional read turns the same refusal into null.
        EXPECT_EQ(ok("read_file_if_exists", pathArg(root_ / name)), "null") << name;
    }
}

TEST_F(HostCommands, FailedWritesLeaveNoTemporaryFileBehind) {
    // A folder where the file should be: the new content cannot take its place.
    const fs::path folder = root_ / "taken";
    // A folder with content, which a rename of a plain file over it cannot replace.
    fs::create_directories(folder / "inside");
    HostReply r = run("write_file_bytes", "{\"path\":" + jsonText(folder.string()) + ",\"contents\":[1,2]}");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, "Could not write " + folder.string() + ": Is a directory (os error 21)");
    // The temporary is removed on failure: the listings hold only what was there before.
    EXPECT_EQ(entries(root_), (std::vector<std::string>{"home", "taken"}));
    EXPECT_EQ(entries(folder), std::vector<std::string>{"inside"});

    // A parent that cannot be created fails with the system's description alone.
    writeRaw(root_ / "plain", "keep");
    const fs::path under = root_ / "plain" / "x.bin";
    r = run("write_file_bytes", "{\"path\":" + jsonText(under.string()) + ",\"contents\":[1]}");
    EXPECT_FALSE(r.ok);
    // rfind at position 0 tests the prefix: the failure must not start with "Could not write",
    // since folder creation fails before any write.
    EXPECT_EQ(r.failure.rfind("Could not write", 0), std::string::npos) << r.failure;
    EXPECT_NE(r.failure.find(" (os error "), std::string::npos) << r.failure;
    EXPECT_EQ(readRaw(root_ / "plain"), "keep");
}

TEST_F(HostCommands, WriteIntoReadOnlyFolderKeepsTheOldContent) {
    // Root ignores permission bits, so the write would succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    const fs::path folder = root_ / "locked";
    fs::create_directories(folder);
    const fs::path file = folder / "doc.tavrin";
    writeRaw(file, "old");
    // 0555 lets the folder be read and entered but no file be created in it, so no temporary can
    // be made.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const HostReply r = run("write_file_bytes", "{\"path\":" + jsonText(file.string()) + ",\"contents\":[1]}");
    ::chmod(folder.c_str(), 0755);
    EXPECT_FALSE(r.ok);
    // The failure names the file, not the folder the temporary would have gone in.
    EXPECT_EQ(r.failure, "Could not write " + file.string() + ": Permission denied (os error 13)");
    EXPECT_EQ(readRaw(file), "old");
    EXPECT_EQ(entries(folder), std::vector<std::string>{"doc.tavrin"});
}

TEST_F(HostCommands, FileStatKeepsTheFractionOfTheModificationTime) {
    const fs::path file = root_ / "f.txt";
    writeRaw(file, "abc");
    // utimensat takes access time then modification time; 250,000,000 ns is 250 ms, so mtime_ms is
    // 1700000000250 and size is 3.
    const timespec times[2] = {{1700000000, 0}, {1700000000, 250000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(ok("file_stat", pathArg(file)), "{\"mtime_ms\":1700000000250,\"size\":3}");

    // 123,456,700 ns is 123.4567 ms, which a double cannot hold exactly, hence the comparison
    // within 0.001.
    const timespec odd[2] = {{1700000000, 0}, {1700000000, 123456700}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), odd, 0), 0);
    const std::string stat = ok("file_stat", pathArg(file));
    JsonReader reader(stat);
    double mtime = 0;
    reader.object([&](std::string_view key) {
        if (key == "mtime_ms") mtime = reader.number().value_or(0);
        else reader.skip();
    });
    EXPECT_NEAR(mtime, 1700000000123.4567, 0.001);

    // A missing file replies null, not a failure.
    EXPECT_EQ(ok("file_stat", pathArg(root_ / "missing")), "null");
    const timespec old[2] = {{-10, 0}, {-10, 0}};
    // A modification time ten seconds before the epoch, where the file system accepts one, also
    // replies null.
    if (::utimensat(AT_FDCWD, file.c_str(), old, 0) == 0) EXPECT_EQ(ok("file_stat", pathArg(file)), "null");
}

TEST_F(HostCommands, ReadFileIfExistsRepliesNullForEveryProblem) {
    fs::create_directories(root_ / "folder");
    // Exactly 2,000,000 bytes is still read; one more byte puts the file over the limit.
    writeRaw(root_ / "limit.bin", std::string(2'000'000, '\x07'));
    writeRaw(root_ / "over.bin", std::string(2'000'001, '\x07'));
    writeRaw(root_ / "small.bin", "\x01\xff");
    struct Case {
        const char* name;
        const char* reply;  // nullptr: a 2,000,000-element array
    } cases[] = {
        {"missing.bin", "null"},  {"folder", "null"},     {"over.bin", "null"},
        {"small.bin", "[1,255]"}, {"limit.bin", nullptr},
    };
    for (const auto& c : cases) {
        const std::string reply = ok("read_file_if_exists", pathArg(root_ / c.name));
        if (c.reply) {
            EXPECT_EQ(reply, c.reply) << c.name;
        } else {
            std::size_t count = 0;
            JsonReader reader(reply);
            // Counts elements equal to 7, so both the length and every value are checked.
            reader.array([&](std::size_t) { count += reader.number() == 7.0; });
            EXPECT_EQ(count, 2'000'000u);
        }
    }
}

TEST_F(HostCommands, RemoveFileQuietIgnoresFailures) {
    writeRaw(root_ / "gone.txt", "x");
    EXPECT_EQ(ok("remove_file_quiet", pathArg(root_ / "gone.txt")), "null");
    EXPECT_FALSE(fs::exists(root_ / "gone.txt"));
    // Removing a file that no longer exists still replies null.
    EXPECT_EQ(ok("remove_file_quiet", pathArg(root_ / "gone.txt")), "null");
}

TEST_F(HostCommands, FlagsFollowTheCommands) {
    EXPECT_EQ(ok("set_document_dirty", "{\"dirty\":true}"), "null");
    EXPECT_TRUE(flags_.documentDirty);
    EXPECT_EQ(ok("set_document_dirty", "{\"dirty\":false}"), "null");
    EXPECT_FALSE(flags_.documentDirty);
    EXPECT_EQ(ok("permit_exit"), "null");
    EXPECT_TRUE(flags_.exitPermitted);
    EXPECT_FALSE(flags_.exitRequested);
    // Fresh flags show that allow_app_exit sets both flags by itself.
    HostFlags fresh;
    EXPECT_TRUE(runHostCommand("allow_app_exit", "{}", fresh).ok);
    EXPECT_TRUE(fresh.exitPermitted);
    EXPECT_TRUE(fresh.exitRequested);
}

TEST_F(HostCommands, ArgumentErrorsFailBeforeAnyWork) {
    const std::string target = jsonText((root_ / "made" / "f.bin").string());
    struct Case {
        const char* command;
        std::string args;
        const char* mention;  // a part of the failure text
    } cases[] = {
        {"no_such_command", "{}", "unknown command no_such_command"},
        {"write_file_bytes", "{\"path\":" + target + "}", "missing argument \"contents\""},
        {"write_file_bytes", "{\"contents\":[]}", "missing argument \"path\""},
        {"write_file_bytes", "{\"path\":7,\"contents\":[]}", "\"path\" must be a string"},
        {"write_file_bytes", "{\"path\":" + target + ",\"contents\":[1,256]}", "\"contents\" must be"},
        {"write_file_bytes", "{\"path\":" + target + ",\"contents\":[-1]}", "\"contents\" must be"},
        {"write_file_bytes", "{\"path\":" + target + ",\"contents\":[1.5]}", "\"contents\" must be"},
        {"write_file_bytes", "{\"path\":" + target + ",\"contents\":[\"1\"]}", "\"contents\" must be"},
        {"write_file_bytes", "{\"path\":" + target + ",\"contents\":\"AQI=\"}", "\"contents\" must be"},
        {"write_file_bytes", "{\"path\":" + target + ",\"contents\":[1,]}", "one JSON object"},
        {"set_document_dirty", "{\"dirty\":1}", "\"dirty\" must be a boolean"},
        {"add_recent_file", "{\"path\":null}", "\"path\" must be a string"},
        {"read_file_bytes", "[\"a\"]", "one JSON object"},
        {"permit_exit", "", "one JSON object"},
    };
    // Each case must fail, and its failure text must mention the argument or reason listed.
    for (const auto& c : cases) {
        const HostReply r = run(c.command, c.args);
        EXPECT_FALSE(r.ok) << c.command << " " << c.args;
        EXPECT_NE(r.failure.find(c.mention), std::string::npos) << c.args << " -> " << r.failure;
    }
    // No case did any work: no folders, no data folder, and both flags still false.
    EXPECT_FALSE(fs::exists(root_ / "made"));
    EXPECT_FALSE(fs::exists(data_));
    EXPECT_FALSE(flags_.documentDirty);
    EXPECT_FALSE(flags_.exitPermitted);
    // 255 and integral spellings such as 2e0 are bytes.
    EXPECT_EQ(ok("write_file_bytes", "{\"path\":" + target + ",\"contents\":[255,2e0,0],\"extra\":1}"), "null");
    // 2e0 is stored as byte 2; the explicit length keeps the trailing zero byte in the expected
    // string.
    EXPECT_EQ(readRaw(root_ / "made" / "f.bin"), std::string("\xff\x02\x00", 3));
}

TEST(HostRecentFileName, IsTheLastNameOrTheWholePath) {
    // Trailing separators and a final . are dropped before taking the last name; /, ., the empty
    // path and a path ending in .. are kept whole.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/a.tavrin", "a.tavrin"},
        {"/home/u/dir/", "dir"},
        {"a//b//", "b"},
        {"a/./", "a"},
        {"plain", "plain"},
        {"/", "/"},
        {"a/..", "a/.."},
        {"", ""},
        {".", "."},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(recentFileName(path), name) << path;
}

TEST_F(HostCommands, RecentFilesFileHasTheIndentedFormByteForByte) {
    // Reading an empty list makes the app folder but writes no file.
    EXPECT_EQ(ok("get_recent_files"), "[]");
    EXPECT_TRUE(fs::is_directory(appFolder()));
    EXPECT_TRUE(entries(appFolder()).empty());

    ok("add_recent_file", "{\"path\":\"/x/a.tavrin\"}");
    // A path with backslashes, an accented letter and quotes: it holds no slash, so its name is
    // the whole path.
    const std::string reply = ok("add_recent_file", "{\"path\":\"C:\\\\d\\\\\u00e9 \\\"q\\\".tavrin\"}");
    // On disk: two-space indent, newest first, path before name, no trailing newline.
    EXPECT_EQ(readRaw(recentFile()),
              "[\n"
              "  {\n"
              "    \"path\": \"C:\\\\d\\\\\u00e9 \\\"q\\\".tavrin\",\n"
              "    \"name\": \"C:\\\\d\\\\\u00e9 \\\"q\\\".tavrin\"\n"
              "  },\n"
              "  {\n"
              "    \"path\": \"/x/a.tavrin\",\n"
              "    \"name\": \"a.tavrin\"\n"
              "  }\n"
              "]");
    EXPECT_EQ(reply,
              "[{\"path\":\"C:\\\\d\\\\\u00e9 \\\"q\\\".tavrin\",\"name\":\"C:\\\\d\\\\\u00e9 \\\"q\\\".tavrin\"},"
              "{\"path\":\"/x/a.tavrin\",\"name\":\"a.tavrin\"}]");
    // Reading back gives the same compact list the add replied.
    EXPECT_EQ(ok("get_recent_files"), reply);
    // No temporary remains beside the list file.
    EXPECT_EQ(entries(appFolder()), std::vector<std::string>{"recent-files.json"});
}

TEST_F(HostCommands, RecentFilesAreNewestFirstUniqueAndAtMostTwelve) {
    // Thirteen paths added; the list keeps the newest twelve, so /d/f1 is dropped.
    for (int i = 1; i <= 13; ++i) ok("add_recent_file", "{\"path\":\"/d/f" + std::to_string(i) + "\"}");
    auto paths = [&](const std::string& json) {
        std::vector<std::string> out;
        JsonReader reader(json);
        reader.array([&](std::size_t) {
            reader.object([&](std::string_view key) {
                if (key == "path") out.push_back(reader.text().value_or("?"));
                else reader.skip();
            });
        });
        return out;
    };
    std::vector<std::string> expected;
    for (int i = 13; i >= 2; --i) expected.push_back("/d/f" + std::to_string(i));
    EXPECT_EQ(paths(ok("get_recent_files")), expected);

    // Adding a listed path moves it to the front; a path differing only in case is another file.
    auto list = paths(ok("add_recent_file", "{\"path\":\"/d/f5\"}"));
    // Re-adding /d/f5 moves it to the front without growing the list or duplicating it.
    EXPECT_EQ(list.size(), 12u);
    EXPECT_EQ(list[0], "/d/f5");
    EXPECT_EQ(std::count(list.begin(), list.end(), "/d/f5"), 1);
    list = paths(ok("add_recent_file", "{\"path\":\"/D/F5\"}"));
    // Paths compare case-sensitively, so /D/F5 is added as a new entry ahead of /d/f5.
    EXPECT_EQ((std::vector<std::string>{list[0], list[1]}), (std::vector<std::string>{"/D/F5", "/d/f5"}));
}

TEST_F(HostCommands, RecentFilesAcceptPairsAndIgnoreOtherKeys) {
    fs::create_directories(appFolder());
    // A [path, name] pair keeps its given name; an object's unknown keys, however nested, are
    // skipped.
    writeRaw(recentFile(), "[[\"/p/one\", \"shown\"], {\"name\": \"two\", \"pinned\": [1, {}], \"path\": \"/p/two\"}]");
    EXPECT_EQ(ok("get_recent_files"),
              "[{\"path\":\"/p/one\",\"name\":\"shown\"},{\"path\":\"/p/two\",\"name\":\"two\"}]");
}

TEST_F(HostCommands, CorruptRecentFilesFailBothCommandsAndStayUntouched) {
    struct Case {
        std::string text;
        std::string failure;
    } cases[] = {
        {"", "unexpected end of the text at line 1 column 1"},
        {"[\n  {\"path\": \"a\", \"name\": \"b\"},\n", "unexpected end of the text at line 3 column 1"},
        {"[{\"path\": \"a\", \"name\": \"b\"} {}]", "syntax error at line 1 column 29"},
        {"{}", "invalid type: expected a list of recent files at line 1 column 1"},
        {"[{\"path\": \"a\"}]", "missing field `name` at line 1 column 14"},
        {"[\n  {\"path\": 1, \"name\": \"b\"}\n]", "invalid type: expected `path` to be a string at line 2 column 12"},
        {"[[\"\u00e9\u00e9\"]]", "invalid length 1, expected a [path, name] pair at line 1 column 7"},
        {"[\"a\"]", "invalid type: expected a recent file (an object or a [path, name] pair) at line 1 column 2"},
        {"[\"\xff\"]", "stream did not contain valid UTF-8"},
    };
    // The folder exists, so each case tests only the list's content.
    fs::create_directories(appFolder());
    for (const auto& c : cases) {
        writeRaw(recentFile(), c.text);
        for (const char* command : {"get_recent_files", "add_recent_file"}) {
            // Both commands get a path; get_recent_files ignores it as an undeclared key.
            const HostReply r = run(command, "{\"path\":\"/new\"}");
            EXPECT_FALSE(r.ok) << command << " " << c.text;
            EXPECT_EQ(r.failure, c.failure) << command << " " << c.text;
        }
        // The corrupt file is never rewritten, not even by add_recent_file, and no temporary
        // appears.
        EXPECT_EQ(readRaw(recentFile()), c.text);
        EXPECT_EQ(entries(appFolder()), std::vector<std::string>{"recent-files.json"});
    }
}

TEST_F(HostCommands, AppDataFolderIsCreatedUnderTheDataHome) {
    // The reply is the path within the app folder; the folder is made but the file is not.
    EXPECT_EQ(ok("app_data_file", "{\"name\":\"settings.json\"}"), jsonText((appFolder() / "settings.json").string()));
    EXPECT_TRUE(fs::is_directory(appFolder()));
    EXPECT_FALSE(fs::exists(appFolder() / "settings.json"));

    // Without XDG_DATA_HOME the data home is .local/share under HOME.
    unsetenv("XDG_DATA_HOME");
    const fs::path fallback = home_ / ".local" / "share" / "com.tavrin.app";
    EXPECT_EQ(ok("app_data_file", "{\"name\":\"x\"}"), jsonText((fallback / "x").string()));
    EXPECT_TRUE(fs::is_directory(fallback));

    // A data home that is a file: every command needing the folder fails with the system's text.
    writeRaw(root_ / "file", "");
    // A data home that is a plain file makes the folder impossible to create, for every command
    // that needs it.
    setenv("XDG_DATA_HOME", (root_ / "file").c_str(), 1);
    for (const char* command : {"app_data_file", "get_recent_files", "add_recent_file"}) {
        const HostReply r = run(command, "{\"name\":\"x\",\"path\":\"/a\"}");
        EXPECT_FALSE(r.ok) << command;
        EXPECT_NE(r.failure.find(" (os error "), std::string::npos) << command << ": " << r.failure;
    }
}

TEST_F(HostCommands, AppsDefaultRootsKeepsExistingFoldersInOrder) {
    // Neither candidate exists at first.
    EXPECT_EQ(ok("qv_apps_default_roots"), "[]");
    const fs::path cloud = home_ / "pCloud Drive" / "ZO Doza";
    // Plain files at both candidate paths; the fixed one is relative, so it lands in the working
    // folder root_.
    writeRaw(root_ / "P:\\ZO Doza", "a file, not a folder");
    fs::create_directories(cloud.parent_path());
    writeRaw(cloud, "a file, not a folder");
    // Files are not folders, so the list stays empty.
    EXPECT_EQ(ok("qv_apps_default_roots"), "[]");

    fs::remove(cloud);
    fs::remove(root_ / "P:\\ZO Doza");
    fs::create_directories(cloud);
    fs::create_directories(root_ / "P:\\ZO Doza");
    // Both folders now exist and are listed home-based first; the backslash is escaped in the
    // JSON.
    EXPECT_EQ(ok("qv_apps_default_roots"), "[" + jsonText(cloud.string()) + ",\"P:\\\\ZO Doza\"]");

    // Without HOME the home folder comes from USERPROFILE.
    const fs::path other = root_ / "profile";
    fs::create_directories(other / "pCloud Drive" / "ZO Doza");
    // USERPROFILE supplies the home folder once HOME is unset.
    unsetenv("HOME");
    setenv("USERPROFILE", other.c_str(), 1);
    EXPECT_EQ(ok("qv_apps_default_roots"),
              "[" + jsonText((other / "pCloud Drive" / "ZO Doza").string()) + ",\"P:\\\\ZO Doza\"]");
}

}  // namespace
}  // namespace tavrin
