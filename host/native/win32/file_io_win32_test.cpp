// The file reader and writer on Windows paths (drive letters, either separator, names outside
// ASCII) and Windows' own failure sentences, and the command-line tool reading and writing there.
// The sentences are the system's for the expected code: wine words them differently from Windows
// ("File not found." for "The system cannot find the file specified."), the code is the same.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "host/native/file_io.hpp"
#include "host/native/temporary_names.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin {
namespace {

using win32::narrow;
using win32::systemErrorText;
using win32::widen;

// A fresh folder under the user's temporary folder, as "C:\...\" with a trailing backslash.
class WindowsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(::GetTempPathW(MAX_PATH + 1, temp), 0u);
        folder_ = narrow(temp) + "tavrin-win32-" + std::to_string(::GetCurrentProcessId()) + "\\";
        ASSERT_TRUE(::CreateDirectoryW(widen(folder_).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    }
    void TearDown() override {
        for (const std::string& name : names()) ::DeleteFileW(widen(folder_ + name).c_str());
        ::RemoveDirectoryW(widen(folder_ + "sub").c_str());
        ::RemoveDirectoryW(widen(folder_).c_str());
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW(widen(folder_ + "*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return out;
        do {
            const std::string name = narrow(found.cFileName);
            if (name != "." && name != ".." && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                out.push_back(name);
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
        return out;
    }
    std::string folder_;
};

TEST_F(WindowsFolder, WritesAndReadsBackOnWindowsPaths) {
    ASSERT_EQ(folder_[1], ':') << "a drive-letter path: " << folder_;
    struct Case {
        std::string name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"plain.tavrin", "first"},
        {"Gr\xC3\xBC\xC3\x9F\x65 \xE6\x97\xA5\xE6\x9C\xAC.tavrin", std::string("with\0nul\r\nand crlf", 18)},
        {"emoji \xF0\x9F\x93\x90.json", ""},
    };
    for (const Case& c : cases) {
        const std::string path = folder_ + c.name;
        ASSERT_TRUE(replaceFileContents(path, "old content that is longer").ok()) << c.name;
        const auto written = replaceFileContents(path, c.bytes);
        ASSERT_TRUE(written.ok()) << c.name << ": " << written.message();
        const auto read = readWholeFile(path);
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.message();
        EXPECT_EQ(read.value(), c.bytes) << c.name;
        // The same file through forward slashes.
        std::string slashed = path;
        for (char& ch : slashed)
            if (ch == '\\') ch = '/';
        EXPECT_EQ(readWholeFile(slashed).value(), c.bytes) << c.name;
    }
    // Each write left its target alone in the folder: no temporary file behind.
    EXPECT_EQ(names().size(), cases.size());
}

TEST_F(WindowsFolder, FailuresAreWindowsSentences) {
    ASSERT_TRUE(::CreateDirectoryW(widen(folder_ + "sub").c_str(), nullptr));
    struct Case {
        std::string path;
        std::string readError;   // empty: the read succeeds
        std::string writeError;  // empty: the write succeeds
    };
    const std::vector<Case> cases = {
        {folder_ + "missing.tavrin", systemErrorText(ERROR_FILE_NOT_FOUND), ""},
        {folder_ + "no-such-folder\\a.tavrin", systemErrorText(ERROR_PATH_NOT_FOUND),
         systemErrorText(ERROR_PATH_NOT_FOUND)},
        {folder_ + "sub", systemErrorText(ERROR_ACCESS_DENIED), systemErrorText(ERROR_ACCESS_DENIED)},
    };
    for (const Case& c : cases) {
        const auto read = readFileUpTo(c.path, 100);
        EXPECT_FALSE(read.ok()) << c.path;
        if (!read.ok()) EXPECT_EQ(read.message(), c.readError) << c.path;
        const auto written = replaceFileContents(c.path, "x");
        EXPECT_EQ(written.ok(), c.writeError.empty()) << c.path;
        if (!written.ok()) EXPECT_EQ(written.message(), c.writeError) << c.path;
    }
}

TEST_F(WindowsFolder, ReadStopsAtTheLimit) {
    const std::string path = folder_ + "limit.json";
    ASSERT_TRUE(replaceFileContents(path, std::string(100, 'a')).ok());
    EXPECT_EQ(readFileUpTo(path, 100).value(), std::string(100, 'a'));
    EXPECT_FALSE(readFileUpTo(path, 99).value().has_value());
}

TEST_F(WindowsFolder, StaleTemporariesOfDeadWritersGo) {
    const std::string target = folder_ + "doc.tavrin";
    // A writer that cannot be running (ids are multiples of four, and this one is far too large),
    // and this process, which is running.
    const std::string dead = temporaryName(folder_, "doc.tavrin", 0xfffffff1ul);
    const std::string live = temporaryName(folder_, "doc.tavrin", ::GetCurrentProcessId());
    std::ofstream(widen(dead).c_str()) << "left";
    std::ofstream(widen(live).c_str()) << "busy";
    ASSERT_TRUE(replaceFileContents(target, "new").ok());
    std::vector<std::string> left = names();
    std::sort(left.begin(), left.end());
    const std::size_t slash = live.rfind('\\');
    EXPECT_EQ(left, (std::vector<std::string>{live.substr(slash + 1), "doc.tavrin"}));
}

// The tool in process, on a file whose name and folder are Windows-shaped.
TEST_F(WindowsFolder, ToolReadsAndSavesOnWindowsPaths) {
    const std::string fixtures = TAVRIN_SOURCE_DIR "/tests/fixtures/";
    const std::string json = readWholeFile(fixtures + "hand-written.json").value();
    const std::string expected = readWholeFile(fixtures + "hand-written.normalized.json").value();
    const std::string in = folder_ + "Entw\xC3\xBC rf.json";
    const std::string saved = folder_ + "Entw\xC3\xBC rf.tavrin";
    ASSERT_TRUE(replaceFileContents(in, json).ok());

    auto run = [](std::vector<std::string> args, std::string& out, std::string& err) {
        std::ostringstream o, e;
        const int status = cli::run(args, o, e);
        out = o.str();
        err = e.str();
        return status;
    };
    std::string out, err;
    EXPECT_EQ(run({"normalize", in}, out, err), 0) << err;
    EXPECT_EQ(out, expected);
    EXPECT_EQ(run({"save", in, saved}, out, err), 0) << err;
    // A save writes this release's version.
    std::string resaved = expected;
    const std::string oldVersion = "\"appVersion\": \"0.0.9\"";
    resaved.replace(resaved.find(oldVersion), oldVersion.size(), "\"appVersion\": \"" TAVRIN_VERSION "\"");
    EXPECT_EQ(run({"normalize", saved}, out, err), 0) << err;
    EXPECT_EQ(out, resaved);

    const std::string missing = folder_ + "missing.tavrin";
    EXPECT_EQ(run({"normalize", missing}, out, err), 2);
    EXPECT_EQ(err, "tavrin-cli: cannot read " + missing + ": " + systemErrorText(ERROR_FILE_NOT_FOUND) + "\n");
}

}  // namespace
}  // namespace tavrin
