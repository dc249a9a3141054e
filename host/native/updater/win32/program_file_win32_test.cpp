// The Windows install step with real processes: the verified installer is started with the passive
// switch and the program is told to end; an installer whose check fails at install time, or that
// another process holds open for writing, is never started and is removed.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/native/updater/program_file.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin {
namespace {

using win32::widen;
namespace fs = std::filesystem;

// widen keeps names outside ASCII, which a narrow std::string path would pass through the ANSI
// code page.
fs::path pathOf(const std::string& utf8) { return fs::path(widen(utf8)); }

// A file that cannot be opened reads as empty; SetUp relies on this to notice a missing installer.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The record the stand-in installer writes when it runs, waited for up to a few seconds.
std::string argumentsRecordedBy(const fs::path& installer) {
    const fs::path record = installer.wstring() + L".args";
    // The installer runs as its own process, so the record can appear later; this waits 100 times
    // 50 ms, up to 5 seconds.
    for (int i = 0; i < 100 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // "(not started)" makes a failed comparison read plainly.
    return fs::exists(record) ? read(record) : "(not started)";
}

// A download of the stand-in installer, as the updater makes it.
class InstallStep : public ::testing::Test {
protected:
    void SetUp() override {
        const auto program = runningProgramPath();
        ASSERT_TRUE(program.ok()) << program.message();
        auto made = makeDownloadFile(program.value());
        ASSERT_TRUE(made.ok()) << made.message();
        download_ = made.value();
        std::FILE* file = openDownloadFile(download_);
        ASSERT_NE(file, nullptr);
        const std::string installer = read(pathOf(program.value()).parent_path() / "tavrin_test_installer.exe");
        ASSERT_FALSE(installer.empty()) << "tavrin_test_installer.exe is built beside the tests";
        // Comparing the count to the size turns a short write into a failed setup.
        ASSERT_EQ(std::fwrite(installer.data(), 1, installer.size(), file), installer.size());
        // Closed before any test runs, because the last test shows that an installer held open for
        // writing elsewhere is refused.
        ASSERT_EQ(std::fclose(file), 0);
    }
    // Errors are ignored, since a refused install has already removed the download.
    void TearDown() override {
        std::error_code ignored;
        fs::remove(pathOf(download_).wstring() + L".args", ignored);
        // The started installer may still hold its file for a moment.
        for (int i = 0; i < 50 && fs::exists(pathOf(download_)) && !fs::remove(pathOf(download_), ignored); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The download's UTF-8 path, as makeDownloadFile returned it.
    std::string download_;
};

TEST_F(InstallStep, TheDownloadIsAPrivateExeInTheTemporaryFolder) {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_GT(::GetTempPathW(MAX_PATH + 1, temp), 0u);
    // GetTempPathW ends in a backslash, so parent_path turns "C:\Temp\" into "C:\Temp", the folder
    // itself.
    EXPECT_EQ(pathOf(download_).parent_path(), fs::path(temp).parent_path());
    EXPECT_EQ(pathOf(download_).extension(), ".exe");
    // A second call, even with an empty program path, must give a different name.
    const auto second = makeDownloadFile("");
    ASSERT_TRUE(second.ok());
    EXPECT_NE(second.value(), download_);
    removeDownloadFile(second.value());
    EXPECT_FALSE(fs::exists(pathOf(second.value())));
}

TEST_F(InstallStep, AVerifiedInstallerIsStartedPassivelyAndTheProgramEnds) {
    std::string checked;
    const auto installed = installDownload(download_, "", [&](const std::string& path) {
        checked = path;
        // While it is checked, no other process may change it.
        const HANDLE writer = ::CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, 0, nullptr);
        // If a write open succeeds during the check, the download was not guarded against writers,
        // and the failure makes installed not ok.
        const bool writable = writer != INVALID_HANDLE_VALUE;
        if (writable) ::CloseHandle(writer);
        return writable ? Result<bool>::failure("writable while held") : Result<bool>::success(true);
    });
    ASSERT_TRUE(installed.ok()) << installed.message();
    EXPECT_EQ(installed.value(), AfterInstall::endProgram);
    EXPECT_EQ(checked, download_);
    EXPECT_EQ(argumentsRecordedBy(pathOf(download_)), "/passive\n");
}

TEST_F(InstallStep, AnInstallerThatFailsItsCheckIsNeverStarted) {
    const auto refused = installDownload(download_, "", [](const std::string&) {
        return Result<bool>::failure("The downloaded update does not match its signature.");
    });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), "The downloaded update does not match its signature.");
    // Gives a wrongly started installer time to write its record before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(pathOf(download_).wstring() + L".args"));
    EXPECT_FALSE(fs::exists(pathOf(download_)));
}

TEST_F(InstallStep, AnInstallerOpenForWritingElsewhereIsNeitherCheckedNorStarted) {
    // Held with read and write sharing, so this handle is the only writer while installDownload
    // runs.
    const HANDLE writer = ::CreateFileW(widen(download_).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    bool checked = false;
    const auto refused = installDownload(download_, "", [&](const std::string&) {
        checked = true;
        return Result<bool>::success(true);
    });
    ::CloseHandle(writer);
    ASSERT_FALSE(refused.ok());
    // rfind(prefix, 0) == 0 checks that the message starts with the prefix; the system's words
    // after it differ between Windows and wine.
    EXPECT_EQ(refused.message().rfind("The downloaded installer could not be opened: ", 0), 0u) << refused.message();
    EXPECT_FALSE(checked);
    EXPECT_FALSE(fs::exists(pathOf(download_).wstring() + L".args"));
}

TEST(ProgramFileWindows, TheRunningProgramAndItsArguments) {
    const auto path = runningProgramPath();
    ASSERT_TRUE(path.ok());
    EXPECT_EQ(pathOf(path.value()).filename(), "tavrin_tests.exe");
    EXPECT_TRUE(pathOf(path.value()).is_absolute());
    const auto arguments = runningArguments();
    ASSERT_FALSE(arguments.empty());
    // The first argument is the program's own name.
    EXPECT_NE(arguments[0].find("tavrin_tests"), std::string::npos);
}

}  // namespace
}  // namespace tavrin
