// The desktop program on Windows: the editor page in a window of its own, with the application
// menu, file access and the exit guard.
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <string>
#include <vector>

#include "host/native/launch_paths.hpp"
#include "host/native/win32/wide_text.hpp"
#include "host/native/win32/win32_host_window.hpp"

namespace {

// The arguments after the program's own name, as UTF-8.
std::vector<std::string> commandLineArguments() {
    int count = 0;
    wchar_t** given = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> out;
    for (int i = 1; given && i < count; ++i) out.push_back(tavrin::win32::narrow(given[i]));
    if (given) ::LocalFree(given);
    return out;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    // The web view and the file dialogs are apartment-threaded COM objects of this thread.
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) return 1;
    int code = 1;
    {
        // Collected once, before the page exists; the page is handed them after a short delay.
        tavrin::win32::Win32HostWindow window(instance, tavrin::collectLaunchPaths(commandLineArguments()));
        code = window.run(show);
    }
    ::CoUninitialize();
    return code;
}
