// The Windows shell's small parts: the dialogs' type lists as Windows spells them, and the opener
// refusing everything that is not a web address (nothing is started for those, so this runs
// anywhere).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/native/win32/browser_opener.hpp"
#include "host/native/win32/file_dialogs_win32.hpp"

namespace tavrin::win32 {
namespace {

TEST(WindowsDialogFilters, EachFilterIsOneRowOfPatterns) {
    const std::vector<FileFilter> filters = {
        {"Tavrin diagram", {"tavrin"}},
        {"Diagrams and JSON", {"tavrin", "json"}},
        {"Bilder \xC3\xBC", {"png"}},
        {"All files", {"*"}},
        {"Nothing", {}},
    };
    const auto specs = dialogFilterSpecs(filters);
    ASSERT_EQ(specs.size(), filters.size());
    const std::pair<std::wstring, std::wstring> expected[] = {
        {L"Tavrin diagram", L"*.tavrin"},
        {L"Diagrams and JSON", L"*.tavrin;*.json"},
        {L"Bilder \u00fc", L"*.png"},
        {L"All files", L"*.*"},
        {L"Nothing", L""},
    };
    for (std::size_t i = 0; i < specs.size(); ++i) {
        EXPECT_EQ(specs[i].name, expected[i].first) << i;
        EXPECT_EQ(specs[i].patterns, expected[i].second) << i;
    }
}

TEST(WindowsOpener, RefusesWhatIsNotAWebAddress) {
    for (const char* url : {"C:\\Windows\\System32\\calc.exe", "calc", "file:///C:/Windows/win.ini",
                            "javascript:alert(1)", "ms-settings:", "\\\\server\\share\\x.exe", ""})
        EXPECT_FALSE(openWebAddressInBrowser(url)) << url;
}

}  // namespace
}  // namespace tavrin::win32
