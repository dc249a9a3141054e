#pragma once
// The platform's open and save dialogs, shown without blocking the event loop.

#include <gtk/gtk.h>

#include "host/native/host_shell.hpp"

namespace tavrin {

// Single-file open dialog (no folders, no multiple selection).
void showOpenFileDialog(GtkWindow* parent, const FileDialogRequest& request, DialogDone done);
// Save dialog with the suggested name; it asks before replacing an existing file.
void showSaveFileDialog(GtkWindow* parent, const FileDialogRequest& request, DialogDone done);

}  // namespace tavrin
