// The per-user data folder lands under the user's roaming application data and exists.

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include "host/native/recent_files.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin {
namespace {

TEST(WindowsAppDataFolder, IsTheRoamingFolderOfTheProgram) {
    wchar_t* roaming = nullptr;
    ASSERT_EQ(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming), S_OK);
    const std::string expected = win32::narrow(roaming) + "\\com.tavrin.app";
    ::CoTaskMemFree(roaming);
    for (int call = 0; call < 2; ++call) {  // the second call finds the folder already there
        const auto folder = appDataFolder();
        ASSERT_TRUE(folder.ok()) << folder.message();
        EXPECT_EQ(folder.value(), expected);
        const DWORD attributes = ::GetFileAttributesW(win32::widen(folder.value()).c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    }
}

}  // namespace
}  // namespace tavrin
