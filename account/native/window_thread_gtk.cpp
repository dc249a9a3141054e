#include "account/native/window_thread_gtk.hpp"

#include <glib.h>

namespace tavrin {

void runOnWindowThread(std::function<void()> work) {
    // The default main context is the one gtk_main runs; g_idle_add is safe from any thread.
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        +[](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace tavrin
