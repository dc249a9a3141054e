#pragma once
// The Windows backend: one Win32 window with the application menu over a WebView2 web view that
// shows the page from the executable's own assets. Per-monitor DPI aware: sizes are kept in
// logical pixels on every monitor and follow a move to another one.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/native/win32/account_host_win32.hpp"
#include "host/native/host_app.hpp"
#include "host/native/host_shell.hpp"
#include "host/native/win32/native_menu.hpp"
#include "host/native/win32/web_view_page.hpp"

namespace tavrin::win32 {

class Win32HostWindow final : public HostShell {
public:
    Win32HostWindow(HINSTANCE instance, std::vector<std::string> launchPaths);
    ~Win32HostWindow() override;
    Win32HostWindow(const Win32HostWindow&) = delete;
    Win32HostWindow& operator=(const Win32HostWindow&) = delete;

    // Shows the window, loads the page and runs the message loop; the process's exit code.
    int run(int show);

    void runPageScript(const std::string& script) override;
    void showOpenDialog(const FileDialogRequest& request, DialogDone done) override;
    void showSaveDialog(const FileDialogRequest& request, DialogDone done) override;
    void destroyMainWindow() override;
    void endProgram(int code) override;
    void openInBrowser(const std::string& url) override;
    void postToWindowThread(std::function<void()> task) override;

    std::optional<double> scaleFactor() const override;
    std::optional<PhysicalSize> innerSize() const override;
    std::optional<PhysicalPosition> outerPosition() const override;
    void setInnerSize(LogicalSize size) override;
    void setOuterPosition(LogicalPosition position) override;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK taskProc(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    void createWindows();
    void chooseStandardItem(StandardItem item);
    void showDialog(bool save, const FileDialogRequest& request, DialogDone done);
    void paint();
    void destroyed();

    HINSTANCE instance_;
    HostApp app_;
    Win32AccountHost account_{app_, *this};
    NativeMenu menu_;
    HWND window_ = nullptr;
    // A message-only window that runs posted tasks; it outlives the main window, so a task posted
    // after the window closed still runs (thread messages would be lost inside a modal loop).
    HWND tasks_ = nullptr;
    std::unique_ptr<WebViewPage> page_;
    std::string problem_;  // shown in the window when the web view could not start
    RECT lastWindowRect_{};
    bool loopRunning_ = false;
    bool ended_ = false;
    int exitCode_ = 0;
};

}  // namespace tavrin::win32
