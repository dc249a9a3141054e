// The system's own open and save dialogs, shown for real: each opens with the title it was given,
// in the current folder; Cancel gives no path and the save dialog's accepted name gives the path
// beside it. They need a screen, so tests/host/windows_window.test.mjs runs these under wine on a
// private X display; the unit test run leaves them out.

#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "host/native/win32/file_dialogs_win32.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin::win32 {
namespace {

// Waits for a window with this title, then presses the given button of it.
std::thread pressWhenShown(const std::wstring& title, WORD button, std::atomic<bool>& seen) {
    return std::thread([title, button, &seen] {
        for (int i = 0; i < 600; ++i) {
            if (HWND dialog = ::FindWindowW(nullptr, title.c_str())) {
                seen = true;
                ::Sleep(300);  // let the dialog finish filling itself in
                ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
                return;
            }
            ::Sleep(50);
        }
    });
}

class WindowsDialogOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(::GetTempPathW(MAX_PATH + 1, temp), 0u);
        folder_ = std::wstring(temp) + L"tavrin-dialog-" + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(folder_.c_str(), nullptr);
        wchar_t here[MAX_PATH + 1];
        ::GetCurrentDirectoryW(MAX_PATH + 1, here);
        previous_ = here;
        ASSERT_TRUE(::SetCurrentDirectoryW(folder_.c_str()));
    }
    void TearDown() override {
        ::SetCurrentDirectoryW(previous_.c_str());
        ::DeleteFileW((folder_ + L"\\Pl\u00e4ne.tavrin").c_str());
        ::RemoveDirectoryW(folder_.c_str());
        ::CoUninitialize();
    }
    std::wstring folder_, previous_;
};

TEST_F(WindowsDialogOnScreen, SaveGivesTheAcceptedNameInTheCurrentFolder) {
    std::atomic<bool> seen = false;
    std::thread presser = pressWhenShown(L"Save Diagram As \u00e4", IDOK, seen);
    const auto chosen = runFileDialog(
        nullptr, true, {"Save Diagram As \xC3\xA4", "Pl\xC3\xA4ne.tavrin", {{"Tavrin diagram", {"tavrin"}}}});
    presser.join();
    EXPECT_TRUE(seen) << "no window titled as asked";
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, narrow(folder_) + "\\Pl\xC3\xA4ne.tavrin");
}

TEST_F(WindowsDialogOnScreen, CancelledOpenGivesNoPath) {
    std::atomic<bool> seen = false;
    std::thread presser = pressWhenShown(L"Open Diagram", IDCANCEL, seen);
    const auto chosen = runFileDialog(nullptr, false, {"Open Diagram", "", {{"Tavrin diagram", {"tavrin", "json"}}}});
    presser.join();
    EXPECT_TRUE(seen) << "no window titled as asked";
    EXPECT_FALSE(chosen.has_value());
}

}  // namespace
}  // namespace tavrin::win32
