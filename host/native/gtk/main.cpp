// The desktop program: the editor page in a window of its own, with the application menu, file
// access and the exit guard.

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "host/native/app_config.hpp"
#include "host/native/gtk/desktop_color_scheme.hpp"
#include "host/native/gtk/gtk_host_window.hpp"
#include "host/native/launch_paths.hpp"

int main(int argc, char** argv) {
    const std::string identifier(tavrin::app_config::kIdentifier);
    g_set_prgname(identifier.c_str());
    g_set_application_name(std::string(tavrin::app_config::kProductName).c_str());
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr,
                     "tavrin: no graphical display to open the window on.\n"
                     "Run it from a desktop session, or set DISPLAY (for example DISPLAY=:0), or start it\n"
                     "under a virtual display: xvfb-run -a build/bin/tavrin [FILE]\n");
        return 1;
    }

    tavrin::followDesktopColorScheme();

    // Collected once, before the page exists; the page is handed them after a short delay.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    tavrin::GtkHostWindow window(tavrin::collectLaunchPaths(arguments));

    // A request to end from outside (a terminal's Ctrl+C, a session logout) goes through the exit
    // guard like any other, so unsaved changes are asked about first.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        g_unix_signal_add(
            signal,
            +[](gpointer data) -> gboolean {
                static_cast<tavrin::GtkHostWindow*>(data)->exitAsked();
                return G_SOURCE_CONTINUE;
            },
            &window);
    }
    return window.run();
}
