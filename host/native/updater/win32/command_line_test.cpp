// Arguments joined into one command line come back whole when Windows splits the line again.

#include "host/native/updater/win32/command_line.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

std::vector<std::wstring> splitByWindows(const std::wstring& line) {
    int count = 0;
    wchar_t** list = ::CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> out(list, list + count);
    ::LocalFree(list);
    return out;
}

TEST(CommandLine, EveryArgumentComesBackAsItWas) {
    struct Case {
        std::vector<std::wstring> arguments;
        std::wstring line;
    };
    const Case cases[] = {
        {{L"C:\\setup.exe", L"/passive"}, L"C:\\setup.exe /passive"},
        {{L"C:\\Program Files\\Tavrin\\setup.exe", L"/passive"}, L"\"C:\\Program Files\\Tavrin\\setup.exe\" /passive"},
        {{L"a.exe", L""}, L"a.exe \"\""},
        {{L"a.exe", L"say \"hi\""}, L"a.exe \"say \\\"hi\\\"\""},
        // A trailing backslash inside quotes would escape the closing quote if not doubled.
        {{L"a.exe", L"C:\\My Folder\\"}, L"a.exe \"C:\\My Folder\\\\\""},
        {{L"a.exe", L"back\\\\\"slash"}, L"a.exe \"back\\\\\\\\\\\"slash\""},
        {{L"a.exe", L"no\\quote\\needed"}, L"a.exe no\\quote\\needed"},
        {{L"C:\\Users\\Jörg\\setup.exe", L"tab\there"}, L"C:\\Users\\Jörg\\setup.exe \"tab\there\""},
    };
    for (const auto& c : cases) {
        const std::wstring line = win32::commandLine(c.arguments);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(splitByWindows(line), c.arguments) << std::string(line.begin(), line.end());
    }
}

}  // namespace
}  // namespace tavrin
