#include "host/native/win32/win32_host_window.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/native/app_config.hpp"
#include "host/native/file_system.hpp"
#include "host/native/recent_files.hpp"
#include "host/native/updater/update_settings.hpp"
#include "host/native/win32/browser_opener.hpp"
#include "host/native/win32/file_dialogs_win32.hpp"
#include "host/native/win32/wide_text.hpp"

namespace tavrin::win32 {

namespace {

constexpr UINT kRunTask = WM_APP + 1;
constexpr UINT_PTR kLaunchTimer = 1;
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;

int scaled(double logical, UINT dpi) {
    const double physical = std::round(logical * dpi / USER_DEFAULT_SCREEN_DPI);
    // Beyond what a window can be: the system takes ints, and a stored value could be anything.
    return static_cast<int>(std::clamp(physical, -1'000'000.0, 1'000'000.0));
}

// The outer size of a window whose client area is width × height at dpi, menu bar included.
SIZE outerSizeFor(int width, int height, UINT dpi) {
    RECT r{0, 0, width, height};
    ::AdjustWindowRectExForDpi(&r, kWindowStyle, TRUE, 0, dpi);
    return {r.right - r.left, r.bottom - r.top};
}

// Ctrl and the letter down, then up, as if typed, for Cut, Copy, Paste and Select All: they act
// exactly as the keys do wherever the focus is in the page.
void typeControlKey(WORD letter) {
    INPUT keys[4] = {};
    const WORD order[4] = {VK_CONTROL, letter, letter, VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = order[i];
        keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    ::SendInput(4, keys, sizeof(INPUT));
}

}  // namespace

Win32HostWindow::Win32HostWindow(HINSTANCE instance, std::vector<std::string> launchPaths)
    : instance_(instance), app_(*this, std::move(launchPaths), builtInUpdateSettings()), menu_(buildNativeMenu()) {
    createWindows();
}

Win32HostWindow::~Win32HostWindow() {
    page_.reset();
    if (window_) ::DestroyWindow(window_);
    if (tasks_) ::DestroyWindow(tasks_);
    if (menu_.accelerators) ::DestroyAcceleratorTable(menu_.accelerators);
}

void Win32HostWindow::createWindows() {
    WNDCLASSEXW tasks{sizeof tasks};
    tasks.lpfnWndProc = taskProc;
    tasks.hInstance = instance_;
    tasks.lpszClassName = L"TavrinTasks";
    ::RegisterClassExW(&tasks);
    tasks_ = ::CreateWindowExW(0, tasks.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance_, nullptr);

    WNDCLASSEXW main{sizeof main};
    main.lpfnWndProc = windowProc;
    main.hInstance = instance_;
    main.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    main.hIcon = ::LoadIconW(instance_, MAKEINTRESOURCEW(1));
    main.lpszClassName = L"TavrinMainWindow";
    ::RegisterClassExW(&main);
    // The system places the window; its size is the initial client size at the system's DPI, and
    // WM_DPICHANGED corrects it when the window opens on a monitor of another scale.
    const UINT dpi = ::GetDpiForSystem();
    const SIZE outer =
        outerSizeFor(scaled(app_config::kInitialWidth, dpi), scaled(app_config::kInitialHeight, dpi), dpi);
    window_ = ::CreateWindowExW(0, main.lpszClassName, widen(app_config::kWindowTitle).c_str(), kWindowStyle,
                                CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy, nullptr, menu_.bar, instance_, this);
    if (!window_) return;

    WebViewPageEvents events;
    events.call = [this](const std::string& call, WebViewPageEvents::Reply reply) {
        app_.call(call, std::move(reply));
    };
    events.pageGone = [this] { app_.pageGone(); };
    events.titleChanged = [this](const std::string& title) {
        if (window_)
            ::SetWindowTextW(window_, widen(title.empty() ? std::string(app_config::kWindowTitle) : title).c_str());
    };
    events.openInBrowser = [this](const std::string& url) { openInBrowser(url); };
    events.failed = [this](const std::string& problem) {
        problem_ = problem;
        if (window_) ::InvalidateRect(window_, nullptr, TRUE);
    };
    page_ = std::make_unique<WebViewPage>(window_, std::move(events));
}

int Win32HostWindow::run(int show) {
    if (!window_) return 1;
    ::ShowWindow(window_, show);
    ::UpdateWindow(window_);
    // The web view keeps its local storage and caches in the application data folder, beside the
    // recent-files list; without one it keeps them in its default place.
    auto folder = appDataFolder();
    page_->start(folder.ok() ? pathText(fsPath(folder.value()) / "webview") : std::string());
    ::SetTimer(window_, kLaunchTimer, app_config::kLaunchPathDelayMs, nullptr);
    if (ended_) return exitCode_;
    loopRunning_ = true;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // With the focus in the web view, keys go to the page first, and it answers the menu's
        // accelerators itself from the same command table; the table here serves the rest.
        if (window_ && ::TranslateAcceleratorW(window_, menu_.accelerators, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    loopRunning_ = false;
    return exitCode_;
}

// --- messages ------------------------------------------------------------------------------------

LRESULT CALLBACK Win32HostWindow::windowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32HostWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<Win32HostWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->handle(message, w, l) : ::DefWindowProcW(window, message, w, l);
}

LRESULT CALLBACK Win32HostWindow::taskProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message != kRunTask) return ::DefWindowProcW(window, message, w, l);
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(l));
    (*task)();
    return 0;
}

LRESULT Win32HostWindow::handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_GETMINMAXINFO: {
            const UINT dpi = ::GetDpiForWindow(window_);
            const SIZE minimum =
                outerSizeFor(scaled(app_config::kMinimumWidth, dpi), scaled(app_config::kMinimumHeight, dpi), dpi);
            reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = {minimum.cx, minimum.cy};
            return 0;
        }
        case WM_DPICHANGED: {
            // The system's suggested rectangle keeps the window's logical size on the new monitor.
            const RECT* r = reinterpret_cast<const RECT*>(l);
            ::SetWindowPos(window_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_WINDOWPOSCHANGED: {
            RECT now{};
            ::GetWindowRect(window_, &now);
            const RECT before = std::exchange(lastWindowRect_, now);
            RECT client{};
            ::GetClientRect(window_, &client);
            if (page_) page_->setBounds(client);
            if (now.right - now.left != before.right - before.left ||
                now.bottom - now.top != before.bottom - before.top)
                app_.windowResized();
            if (now.left != before.left || now.top != before.top) app_.windowMoved();
            return 0;
        }
        case WM_SETFOCUS:
            if (page_) page_->focus();
            return 0;
        case WM_TIMER:
            if (w == kLaunchTimer) {
                ::KillTimer(window_, kLaunchTimer);
                app_.launchDelayElapsed();
            }
            return 0;
        case WM_COMMAND: {
            const unsigned id = LOWORD(w);
            if (const auto name = commandName(menu_, id); !name.empty()) app_.menuChosen(name);
            else chooseStandardItem(standardItemOf(id));
            return 0;
        }
        case WM_CLOSE:
            // Vetoed when the page listens for close requests: it asks, then destroys the window.
            if (app_.closeRequested()) ::DestroyWindow(window_);
            return 0;
        case WM_QUERYENDSESSION:
            // Logging off or shutting down goes through the exit guard like any other request.
            return app_.exitRequested() ? TRUE : FALSE;
        case WM_PAINT: paint(); return 0;
        case WM_DESTROY: destroyed(); return 0;
        default: return ::DefWindowProcW(window_, message, w, l);
    }
}

void Win32HostWindow::paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(window_, &ps);
    RECT client;
    ::GetClientRect(window_, &client);
    ::FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    if (!problem_.empty()) {
        RECT text = client;
        ::InflateRect(&text, -scaled(32, ::GetDpiForWindow(window_)), -scaled(32, ::GetDpiForWindow(window_)));
        ::SetBkMode(dc, TRANSPARENT);
        ::DrawTextW(dc, widen(problem_).c_str(), -1, &text, DT_CENTER | DT_WORDBREAK);
    }
    ::EndPaint(window_, &ps);
}

void Win32HostWindow::destroyed() {
    if (page_) page_->close();
    window_ = nullptr;
    // The last window is gone and its page with it.
    app_.pageGone();
    if (app_.exitRequested()) endProgram(0);
}

void Win32HostWindow::chooseStandardItem(StandardItem item) {
    if (!window_) return;
    switch (item) {
        case StandardItem::Cut: typeControlKey('X'); break;
        case StandardItem::Copy: typeControlKey('C'); break;
        case StandardItem::Paste: typeControlKey('V'); break;
        case StandardItem::SelectAll: typeControlKey('A'); break;
        case StandardItem::Minimize: ::ShowWindow(window_, SW_MINIMIZE); break;
        case StandardItem::Maximize: ::ShowWindow(window_, SW_MAXIMIZE); break;
        case StandardItem::CloseWindow: ::PostMessageW(window_, WM_CLOSE, 0, 0); break;
        case StandardItem::None: break;
    }
}

// --- HostShell -----------------------------------------------------------------------------------

void Win32HostWindow::runPageScript(const std::string& script) {
    if (page_) page_->runScript(script);
}

void Win32HostWindow::showOpenDialog(const FileDialogRequest& request, DialogDone done) {
    showDialog(false, request, std::move(done));
}

void Win32HostWindow::showSaveDialog(const FileDialogRequest& request, DialogDone done) {
    showDialog(true, request, std::move(done));
}

// The dialog runs a modal loop of its own, which must not run inside the web view's message
// handler that asked for it; so it is shown once that handler has returned.
void Win32HostWindow::showDialog(bool save, const FileDialogRequest& request, DialogDone done) {
    postToWindowThread([this, save, request, done = std::move(done)] {
        if (!window_) return done(std::nullopt);
        done(runFileDialog(window_, save, request));
    });
}

void Win32HostWindow::destroyMainWindow() {
    // After the reply has gone out: destroying the web view inside its own message handler would
    // cut the reply off.
    postToWindowThread([this] {
        if (window_) ::DestroyWindow(window_);
    });
}

void Win32HostWindow::endProgram(int code) {
    if (ended_) return;
    ended_ = true;
    exitCode_ = code;
    if (loopRunning_) ::PostQuitMessage(code);
}

void Win32HostWindow::openInBrowser(const std::string& url) {
    openWebAddressInBrowser(url);  // no browser: nothing to show, nothing to report
}

void Win32HostWindow::postToWindowThread(std::function<void()> task) {
    auto* held = new std::function<void()>(std::move(task));
    if (!tasks_ || !::PostMessageW(tasks_, kRunTask, 0, reinterpret_cast<LPARAM>(held))) delete held;
}

// --- the window's size and place -----------------------------------------------------------------

std::optional<double> Win32HostWindow::scaleFactor() const {
    if (!window_) return std::nullopt;
    return static_cast<double>(::GetDpiForWindow(window_)) / USER_DEFAULT_SCREEN_DPI;
}

std::optional<PhysicalSize> Win32HostWindow::innerSize() const {
    if (!window_) return std::nullopt;
    RECT client{};
    ::GetClientRect(window_, &client);
    return PhysicalSize{static_cast<double>(client.right), static_cast<double>(client.bottom)};
}

std::optional<PhysicalPosition> Win32HostWindow::outerPosition() const {
    if (!window_) return std::nullopt;
    RECT r{};
    ::GetWindowRect(window_, &r);
    return PhysicalPosition{static_cast<double>(r.left), static_cast<double>(r.top)};
}

void Win32HostWindow::setInnerSize(LogicalSize size) {
    if (!window_) return;
    const UINT dpi = ::GetDpiForWindow(window_);
    const SIZE outer = outerSizeFor(scaled(size.width, dpi), scaled(size.height, dpi), dpi);
    if (::IsZoomed(window_) || ::IsIconic(window_)) {
        // Kept for when the window is restored.
        WINDOWPLACEMENT placement{sizeof placement};
        ::GetWindowPlacement(window_, &placement);
        placement.rcNormalPosition.right = placement.rcNormalPosition.left + outer.cx;
        placement.rcNormalPosition.bottom = placement.rcNormalPosition.top + outer.cy;
        placement.showCmd = ::IsZoomed(window_) ? SW_SHOWMAXIMIZED : SW_SHOWMINIMIZED;
        ::SetWindowPlacement(window_, &placement);
        return;
    }
    // The minimum size still applies: WM_GETMINMAXINFO holds the window above it.
    ::SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32HostWindow::setOuterPosition(LogicalPosition position) {
    if (!window_) return;
    const UINT dpi = ::GetDpiForWindow(window_);
    ::SetWindowPos(window_, nullptr, scaled(position.x, dpi), scaled(position.y, dpi), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace tavrin::win32
