// Replacing the program file: the new content takes the old file's permissions in one rename, and
// every failure leaves the old file as it was and no temporary file behind.

#include "host/native/updater/program_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// A fresh folder per process id in the temporary folder, removed with all it holds when the test
// ends.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("tavrin-program-file-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    // Sorted file names, so a test can check that exactly the expected names are present.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The mode is set with chmod after writing, so it does not depend on the process's umask.
void write(const fs::path& p, std::string_view text, mode_t mode) {
    std::ofstream(p, std::ios::binary) << text;
    ::chmod(p.c_str(), mode);
}

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The download starts at 0600 and the program at 0750; after replacement the program's path holds
// the new content with 0750, and the temporary name is gone because it was renamed.
TEST(ProgramFile, TheUpdateTakesThePlaceAndPermissionsOfTheProgram) {
    Folder folder;
    const auto program = folder.path / "tavrin";
    write(program, "old program", 0750);
    const auto temporary = makeDownloadFile(program.string());
    ASSERT_TRUE(temporary.ok()) << temporary.message();
    EXPECT_EQ(fs::path(temporary.value()).parent_path(), folder.path);
    write(temporary.value(), "new program", 0600);

    const auto replaced = replaceProgram(temporary.value(), program.string());
    ASSERT_TRUE(replaced.ok()) << replaced.message();
    EXPECT_EQ(read(program), "new program");
    struct stat st {};
    ASSERT_EQ(::stat(program.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"tavrin"});
}

TEST(ProgramFile, AFailedReplacementLeavesTheProgramAndNoTemporaryFile) {
    Folder folder;
    // A folder where the program should be: the rename is refused.
    const auto notAFile = folder.path / "tavrin";
    // The folder holds a file, so it is not empty and cannot be replaced by the temporary file.
    fs::create_directories(notAFile / "inside");
    auto temporary = makeDownloadFile(notAFile.string());
    ASSERT_TRUE(temporary.ok());
    write(temporary.value(), "new program", 0600);
    const auto refused = replaceProgram(temporary.value(), notAFile.string());
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("could not be installed"), std::string::npos) << refused.message();
    EXPECT_TRUE(fs::is_directory(notAFile / "inside"));
    // Only the folder remains, because the failed replacement removed its temporary file.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"tavrin"});

    // A program file that has gone.
    temporary = makeDownloadFile((folder.path / "gone").string());
    ASSERT_TRUE(temporary.ok());
    // stat fails on the missing program before anything is renamed, and the temporary file is
    // removed all the same.
    EXPECT_FALSE(replaceProgram(temporary.value(), (folder.path / "gone").string()).ok());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"tavrin"});
}

TEST(ProgramFile, AFolderThatCannotBeWrittenIsSaidSoBeforeAnyDownload) {
    const auto refused = makeDownloadFile("/nonexistent-tavrin-folder/tavrin");
    ASSERT_FALSE(refused.ok());
    // rfind from position 0 returns 0 only when the message starts with this text; mkostemp fails
    // because the folder does not exist.
    EXPECT_EQ(refused.message().rfind("The update cannot be installed in /nonexistent-tavrin-folder: ", 0), 0u)
        << refused.message();
}

TEST(ProgramFile, TheRunningProgramAndItsArguments) {
    const auto path = runningProgramPath();
    ASSERT_TRUE(path.ok());
    // The running program is the test binary, whose file name is tavrin_tests.
    EXPECT_EQ(fs::path(path.value()).filename(), "tavrin_tests");
    const auto arguments = runningArguments();
    ASSERT_FALSE(arguments.empty());
    EXPECT_NE(arguments[0].find("tavrin_tests"), std::string::npos);
}

}  // namespace
}  // namespace tavrin
