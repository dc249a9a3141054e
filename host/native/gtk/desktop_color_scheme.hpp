// The desktop's light or dark preference, carried to the web view.
//
// WebKitGTK answers the page's "(prefers-color-scheme: dark)" from GTK's settings (the
// gtk-application-prefer-dark-theme flag, or a theme whose name marks it dark) and tells the page
// when they change. Desktops today keep the user's choice in the settings portal instead
// (org.freedesktop.appearance color-scheme), which GTK 3 itself never reads: without this, a user
// who switches the desktop to dark would keep a light editor while its appearance is "system".

#pragma once

#include <cstdint>
#include <optional>

namespace tavrin {

// The portal's color-scheme values.
enum class DesktopColorScheme : std::uint32_t { NoPreference = 0, PreferDark = 1, PreferLight = 2 };

// Whether GTK should prefer its dark variant: the portal's preference when it states one, else
// what GTK was configured with before the portal was heard (settings.ini, the session's XSETTINGS).
bool prefersDark(std::optional<std::uint32_t> portalValue, bool configured);

// Reads the portal's preference once and follows its changes for the rest of the process. Without
// a session bus or a settings portal nothing changes. Call after gtk_init.
void followDesktopColorScheme();

}  // namespace tavrin
