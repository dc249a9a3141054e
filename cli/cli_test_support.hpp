#pragma once
// What the command-line tool's tests share: a folder of each test's own, whole-file reads and
// writes, the tool run in process, and a shell command's output and exit status.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.hpp"

namespace tavrin::cli::test_support {

namespace fs = std::filesystem;

// A fresh, empty folder named after the running test: tests run as parallel processes.
inline fs::path freshTestFolder(std::string_view prefix) {
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("tavrin-" + std::string(prefix) + "-" +
                                          std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

// The tool's commands run in this process, with their two output streams kept apart.
inline Outcome runInProcess(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = run(args, out, err);
    return {status, out.str(), err.str()};
}

#ifndef _WIN32
// The tool as its own process through a POSIX shell; the Windows tests run it in process only.
struct ShellRun {
    int status = -1;
    std::string out;
};

// Standard output of a shell command, and its exit status (-1 when it did not exit).
inline ShellRun shell(const std::string& command) {
    ShellRun r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
#endif

}  // namespace tavrin::cli::test_support
