#pragma once
// What the desktop program is, fixed when it is built.

#include <string_view>

namespace tavrin::app_config {

inline constexpr std::string_view kProductName = "Tavrin";
inline constexpr std::string_view kVersion = TAVRIN_VERSION;  // package.json's version, through CMake
// Names the per-user data folder; also the program's name towards the desktop.
inline constexpr std::string_view kIdentifier = "com.tavrin.app";
inline constexpr std::string_view kWindowTitle = "Tavrin";

// Logical pixels. The window may grow without limit; the system places it (not centred).
inline constexpr int kInitialWidth = 1280;
inline constexpr int kInitialHeight = 860;
inline constexpr int kMinimumWidth = 900;
inline constexpr int kMinimumHeight = 600;

// The page is served from memory under this origin; nothing else is ever shown. WebKitGTK serves
// a scheme of our own. WebView2 answers requests to an https origin from memory instead (a scheme
// of its own needs a newer runtime); the ".localhost" name can never reach the network, so a
// request that were not answered would fail rather than fetch someone else's page.
#ifdef _WIN32
inline constexpr std::string_view kPageOrigin = "https://tavrin.localhost";
inline constexpr std::string_view kPageEntry = "https://tavrin.localhost/index.html";
#else
inline constexpr std::string_view kPageScheme = "tavrin";
inline constexpr std::string_view kPageOrigin = "tavrin://app";
inline constexpr std::string_view kPageEntry = "tavrin://app/index.html";
#endif

// How long after start-up the paths named on the command line are handed to the page.
inline constexpr int kLaunchPathDelayMs = 400;

}  // namespace tavrin::app_config
