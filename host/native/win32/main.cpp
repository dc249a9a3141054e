// The desktop program on Windows: the main window with its menu. Per-monitor DPI aware, so the
// window is sized in logical pixels on every monitor and follows a move to another one.
#include <windows.h>

#include "host/native/app_config.hpp"
#include "host/native/win32/native_menu.hpp"
#include "host/native/win32/wide_text.hpp"

namespace {

using namespace tavrin;

win32::NativeMenu gMenu;

int scaled(int logical, UINT dpi) { return ::MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

// The minimum size in logical pixels, as an outer size at the window's DPI.
void setMinimumSize(HWND window, MINMAXINFO* info) {
    const UINT dpi = ::GetDpiForWindow(window);
    RECT r{0, 0, scaled(app_config::kMinimumWidth, dpi), scaled(app_config::kMinimumHeight, dpi)};
    ::AdjustWindowRectExForDpi(&r, WS_OVERLAPPEDWINDOW, TRUE, 0, dpi);
    info->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
}

void paintPlaceholder(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(window, &ps);
    RECT client;
    ::GetClientRect(window, &client);
    ::FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    ::EndPaint(window, &ps);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_GETMINMAXINFO: setMinimumSize(window, reinterpret_cast<MINMAXINFO*>(l)); return 0;
        case WM_DPICHANGED: {
            // The system's suggested rectangle keeps the window's logical size on the new monitor.
            const RECT* r = reinterpret_cast<const RECT*>(l);
            ::SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_COMMAND:
            if (HIWORD(w) <= 1 && LOWORD(w) == SC_CLOSE) ::PostMessageW(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_PAINT: paintPlaceholder(window); return 0;
        case WM_DESTROY: ::PostQuitMessage(0); return 0;
        default: return ::DefWindowProcW(window, message, w, l);
    }
}

HWND createMainWindow(HINSTANCE instance) {
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"TavrinMainWindow";
    ::RegisterClassExW(&wc);
    const UINT dpi = ::GetDpiForSystem();
    RECT r{0, 0, scaled(app_config::kInitialWidth, dpi), scaled(app_config::kInitialHeight, dpi)};
    ::AdjustWindowRectExForDpi(&r, WS_OVERLAPPEDWINDOW, TRUE, 0, dpi);
    return ::CreateWindowExW(0, wc.lpszClassName, win32::widen(app_config::kWindowTitle).c_str(), WS_OVERLAPPEDWINDOW,
                             CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr, gMenu.bar,
                             instance, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    gMenu = win32::buildNativeMenu();
    HWND window = createMainWindow(instance);
    if (!window) return 1;
    ::ShowWindow(window, show);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (::TranslateAcceleratorW(window, gMenu.accelerators, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
