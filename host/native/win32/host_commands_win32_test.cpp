// The page's host commands on Windows: paths with drive letters, either separator and names outside
// ASCII, Windows' own failure sentences, file times from the system's 100-nanosecond clock, the
// recent-files list in the roaming data folder, and the apps folder found under the user profile.

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/native/file_io.hpp"
#include "host/native/host_commands.hpp"
#include "host/native/recent_files.hpp"
#include "host/native/win32/wide_text.hpp"
#include "model/json_reader.hpp"
#include "model/json_writer.hpp"

namespace tavrin {
namespace {

using win32::narrow;
using win32::systemErrorText;
using win32::widen;

// Quotes and escapes the text with the same writer the host uses, so expected replies follow the
// host's own escaping rules.
std::string jsonText(std::string_view s) {
    std::string out;
    appendJsonString(out, s);
    return out;
}

// Gives an empty optional for an unset variable, so SetUp can record and TearDown can restore even
// the variable's absence.
std::optional<std::wstring> environment(const wchar_t* name) {
    const wchar_t* value = ::_wgetenv(name);
    return value ? std::optional<std::wstring>(value) : std::nullopt;
}

// Changes the variable for this process, where the code under test reads it through the C
// runtime's environment.
void setEnvironment(const wchar_t* name, const std::optional<std::wstring>& value) {
    ::_wputenv_s(name, value ? value->c_str() : L"");  // an empty value removes the variable
}

// A failed lookup is recorded as a test failure and yields an empty string. The shell's string is
// copied and then freed with the COM allocator that produced it.
std::wstring roamingFolder() {
    wchar_t* roaming = nullptr;
    EXPECT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming)));
    std::wstring out = roaming ? roaming : L"";
    ::CoTaskMemFree(roaming);
    return out;
}

// A fresh folder under the user's temporary folder ("C:\...\", with a trailing backslash), the
// user's profile variables pointed into it, and the recent-files file set aside.
class WindowsHostCommands : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(::GetTempPathW(MAX_PATH + 1, temp), 0u);
        // The process id keeps separate test processes out of each other's folders. The trailing
        // backslash lets every test append names directly.
        folder_ = narrow(temp) + "tavrin-host-" + std::to_string(::GetCurrentProcessId()) + "\\";
        // A folder left behind by an earlier run with the same id is reused rather than failing
        // the setup.
        ASSERT_TRUE(::CreateDirectoryW(widen(folder_).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
        // The push order fixes saved_[0] as HOME and saved_[1] as USERPROFILE, which TearDown
        // depends on.
        for (const wchar_t* name : {L"HOME", L"USERPROFILE"}) saved_.push_back(environment(name));
        // HOME is removed and USERPROFILE points at a folder that does not exist yet, so profile
        // lookups only find what a test creates.
        setEnvironment(L"HOME", std::nullopt);
        setEnvironment(L"USERPROFILE", widen(folder_ + "profile"));
        recentPath_ = narrow(roamingFolder()) + "\\com.tavrin.app\\recent-files.json";
        // An existing recent-files file of up to 1,000,000 bytes is kept for TearDown. The file is
        // then deleted so that each test starts with an empty list.
        if (auto kept = readFileUpTo(recentPath_, 1'000'000); kept.ok() && kept.value()) savedRecent_ = *kept.value();
        ::DeleteFileW(widen(recentPath_).c_str());
    }
    // Undoes SetUp: it puts the variables back, rewrites the kept recent-files file or removes the
    // one the test made, and then deletes the temporary folder.
    void TearDown() override {
        setEnvironment(L"HOME", saved_[0]);
        setEnvironment(L"USERPROFILE", saved_[1]);
        if (savedRecent_) (void)replaceFileContents(recentPath_, *savedRecent_);
        else ::DeleteFileW(widen(recentPath_).c_str());
        removeTree(widen(folder_));
    }
    // Deletes depth first, because a folder must be empty before RemoveDirectoryW can take it.
    // folder must end with a backslash, since names are appended to it directly. The dot entries
    // are skipped so the walk never recurses into the folder itself or its parent, and failures
    // are ignored.
    static void removeTree(const std::wstring& folder) {
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) removeTree(folder + name + L"\\");
                else ::DeleteFileW((folder + name).c_str());
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
        ::RemoveDirectoryW(folder.c_str());
    }

    HostReply run(std::string_view command, const std::string& args) { return runHostCommand(command, args, flags_); }
    // The reply text is returned even on failure, after the command, its arguments and the failure
    // sentence have been recorded against the test.
    std::string ok(std::string_view command, const std::string& args = "{}") {
        const HostReply r = run(command, args);
        EXPECT_TRUE(r.ok) << command << " " << args << ": " << r.failure;
        return r.json;
    }
    static std::string pathArg(const std::string& path) { return "{\"path\":" + jsonText(path) + "}"; }
    // Lists each byte as an unsigned number, so "\x01\xff" becomes [1,255] and never a negative
    // char value.
    static std::string bytesArg(const std::string& path, std::string_view bytes) {
        std::string out = "{\"path\":" + jsonText(path) + ",\"contents\":[";
        for (std::size_t i = 0; i < bytes.size(); ++i)
            out += (i ? "," : "") + std::to_string(static_cast<unsigned char>(bytes[i]));
        return out + "]}";
    }
    bool exists(const std::string& path) const {
        return ::GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::string folder_;
    std::string recentPath_;
    std::optional<std::string> savedRecent_;
    std::vector<std::optional<std::wstring>> saved_;
    // Default flags, handed unchanged to every command.
    HostFlags flags_;
};

// Every byte value 0 to 255 must survive a write and a read back. Four paths are tried: a plain
// name, one outside ASCII, and nested folders spelled with either separator, which the write must
// create on the way.
TEST_F(WindowsHostCommands, WriteThenReadOnWindowsPathsCreatingFolders) {
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    const std::string names[] = {
        "plain.bin",
        "Pl\xC3\xA4ne \xE5\xB9\xB3\xE9\x9D\xA2.tavrin",
        "made\\deeper\\f.bin",
        "slashed/also made/f.bin",
    };
    for (const std::string& name : names) {
        EXPECT_EQ(ok("write_file_bytes", bytesArg(folder_ + name, every)), "null") << name;
        std::string expected = "[";
        for (int b = 0; b < 256; ++b) expected += (b ? "," : "") + std::to_string(b);
        EXPECT_EQ(ok("read_file_bytes", pathArg(folder_ + name)), expected + "]") << name;
    }
    EXPECT_TRUE(exists(folder_ + "made\\deeper"));
    // The path written with forward slashes is found again through its backslash spelling, as real
    // folders.
    EXPECT_TRUE(exists(folder_ + "slashed\\also made\\f.bin"));
}

// A missing file gives the not-found sentence. A folder used as a file gives access denied, both
// for reading and for writing. Each failure is "Could not read" or "Could not write", then the
// path, a colon and Windows' own sentence.
TEST_F(WindowsHostCommands, FailuresNameThePathAndTheWindowsSentence) {
    ASSERT_TRUE(::CreateDirectoryW(widen(folder_ + "sub").c_str(), nullptr));
    const struct {
        std::string command;
        std::string args;
        std::string failure;
    } cases[] = {
        {"read_file_bytes", pathArg(folder_ + "missing.tavrin"),
         "Could not read " + folder_ + "missing.tavrin: " + systemErrorText(ERROR_FILE_NOT_FOUND)},
        {"read_file_bytes", pathArg(folder_ + "sub"),
         "Could not read " + folder_ + "sub: " + systemErrorText(ERROR_ACCESS_DENIED)},
        {"write_file_bytes", bytesArg(folder_ + "sub", "x"),
         "Could not write " + folder_ + "sub: " + systemErrorText(ERROR_ACCESS_DENIED)},
    };
    for (const auto& c : cases) {
        const HostReply r = run(c.command, c.args);
        EXPECT_FALSE(r.ok) << c.args;
        EXPECT_EQ(r.failure, c.failure);
    }
    // A folder that cannot be made: its parent is a file.
    ASSERT_EQ(ok("write_file_bytes", bytesArg(folder_ + "file", "x")), "null");
    // The inner folder cannot be made under a plain file. Only the os error number in the sentence
    // is checked, not its exact wording.
    const HostReply blocked = run("write_file_bytes", bytesArg(folder_ + "file\\inner\\f.bin", "x"));
    EXPECT_FALSE(blocked.ok);
    EXPECT_NE(blocked.failure.find(" (os error "), std::string::npos) << blocked.failure;
}

TEST_F(WindowsHostCommands, FileStatReadsTheSystemsTimeWithItsFraction) {
    const std::string file = folder_ + "Zeit \xC3\xBC.txt";
    ASSERT_EQ(ok("write_file_bytes", bytesArg(file, "abc")), "null");
    // Sets only the last-write time and leaves creation and access times as they are. The 64-bit
    // count is split into its low and high 32-bit halves.
    auto setTime = [&](unsigned long long stepsSince1601) {
        const HANDLE h = ::CreateFileW(widen(file).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        FILETIME t{static_cast<DWORD>(stepsSince1601), static_cast<DWORD>(stepsSince1601 >> 32)};
        EXPECT_TRUE(::SetFileTime(h, nullptr, nullptr, &t));
        ::CloseHandle(h);
    };
    constexpr unsigned long long k1970 = 116'444'736'000'000'000ULL;
    setTime(k1970 + 17'000'000'002'500'000ULL);  // 1,700,000,000.25 s
    // 2,500,000 steps of 100 ns are 250 ms, so the reply shows 1700000000250, along with the 3
    // bytes written.
    EXPECT_EQ(ok("file_stat", pathArg(file)), "{\"mtime_ms\":1700000000250,\"size\":3}");

    setTime(k1970 + 17'000'000'001'234'567ULL);  // the clock's finest step shows
    // The reply is parsed and not compared as text, because 1,234,567 steps give 123.4567 ms and
    // the printed digits of that fraction are not pinned down.
    const std::string stat = ok("file_stat", pathArg(file));
    JsonReader reader(stat);
    double mtime = 0;
    reader.object([&](std::string_view key) {
        if (key == "mtime_ms") mtime = reader.number().value_or(0);
        else reader.skip();
    });
    EXPECT_NEAR(mtime, 1700000000123.4567, 0.001);

    // One second before 1970, and a missing path, each give a null reply and not a failure.
    setTime(k1970 - 10'000'000ULL);  // before 1970
    EXPECT_EQ(ok("file_stat", pathArg(file)), "null");
    EXPECT_EQ(ok("file_stat", pathArg(folder_ + "missing")), "null");
}

// A missing path and a folder each give null, and only a real file's bytes come back. Removing the
// same file twice is no error.
TEST_F(WindowsHostCommands, QuietCommandsReplyNullForEveryProblem) {
    ASSERT_TRUE(::CreateDirectoryW(widen(folder_ + "folder").c_str(), nullptr));
    ASSERT_EQ(ok("write_file_bytes", bytesArg(folder_ + "small.bin", "\x01\xff")), "null");
    EXPECT_EQ(ok("read_file_if_exists", pathArg(folder_ + "missing.bin")), "null");
    EXPECT_EQ(ok("read_file_if_exists", pathArg(folder_ + "folder")), "null");
    EXPECT_EQ(ok("read_file_if_exists", pathArg(folder_ + "small.bin")), "[1,255]");

    EXPECT_EQ(ok("remove_file_quiet", pathArg(folder_ + "small.bin")), "null");
    EXPECT_FALSE(exists(folder_ + "small.bin"));
    EXPECT_EQ(ok("remove_file_quiet", pathArg(folder_ + "small.bin")), "null");
    EXPECT_EQ(ok("remove_file_quiet", pathArg(folder_ + "folder")), "null");
    EXPECT_TRUE(exists(folder_ + "folder")) << "a folder is never removed";
}

// The recent-file name is the last part after either separator, with one trailing separator
// ignored. Drive roots, a bare drive, a path ending in .. and a plain name come back whole.
TEST(WindowsRecentFileName, EitherSeparatorAndNoNameForADrive) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Users\\mira\\plan.tavrin", "plan.tavrin"},
        {"C:\\Users\\mira\\Pl\xC3\xA4ne\\", "Pl\xC3\xA4ne"},
        {"C:/Users\\mira/mixed.tavrin", "mixed.tavrin"},
        {"\\\\server\\share\\team.tavrin", "team.tavrin"},
        {"C:\\", "C:\\"},
        {"C:", "C:"},
        {"C:\\a\\..", "C:\\a\\.."},
        {"plain", "plain"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(recentFileName(path), name) << path;
}

// Newest first: adding second after first puts second at the head, and each reply is the whole
// list.
TEST_F(WindowsHostCommands, RecentFilesLiveInTheRoamingFolderWithWindowsPaths) {
    const std::string first = "C:\\Users\\mira\\Abl\xC3\xA4ufe.tavrin";
    const std::string second = "D:\\Team\\org.tavrin";
    ok("add_recent_file", pathArg(first));
    const std::string list = ok("add_recent_file", pathArg(second));
    EXPECT_EQ(list, "[{\"path\":" + jsonText(second) + ",\"name\":\"org.tavrin\"},{\"path\":" + jsonText(first) +
                        ",\"name\":\"Abl\xC3\xA4ufe.tavrin\"}]");
    EXPECT_EQ(ok("get_recent_files"), list);
    const auto text = readWholeFile(recentPath_);
    ASSERT_TRUE(text.ok()) << recentPath_ << ": " << text.message();
    // Parsing and rewriting the stored text gives the same text back, so the file is in the
    // recent-files writer's own format.
    EXPECT_EQ(text.value(), recentFilesText(parseRecentFiles(text.value()).value()));
    // The stored path is a JSON string, so each backslash appears doubled.
    EXPECT_NE(text.value().find("\"path\": \"D:\\\\Team\\\\org.tavrin\""), std::string::npos) << text.value();

    // Other application files are placed in the same application folder under the roaming folder.
    EXPECT_EQ(ok("app_data_file", "{\"name\":\"settings.json\"}"),
              jsonText(narrow(roamingFolder()) + "\\com.tavrin.app\\settings.json"));
}

// The list starts empty because the profile folder does not exist yet. Once a file is written
// inside the cloud folder, that folder is listed.
TEST_F(WindowsHostCommands, AppsDefaultRootsComeFromTheUserProfile) {
    EXPECT_EQ(ok("qv_apps_default_roots"), "[]");
    const std::string cloud = folder_ + "profile\\pCloud Drive\\ZO Doza";
    ASSERT_EQ(ok("write_file_bytes", bytesArg(cloud + "\\keep.txt", "x")), "null");
    const std::string roots = ok("qv_apps_default_roots");
    // The fixed "P:\ZO Doza" is listed only where such a drive exists.
    const bool driveP = ::GetFileAttributesW(L"P:\\ZO Doza") != INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(roots, "[" + jsonText(cloud) + (driveP ? ",\"P:\\\\ZO Doza\"]" : "]"));
}

}  // namespace
}  // namespace tavrin
