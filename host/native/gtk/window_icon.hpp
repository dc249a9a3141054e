#pragma once
// The window's icon: the product icon the page carries (tavrin-icon.png among the page assets),
// so the program reads no icon file from disk and shows its icon even when it is not installed.

#include <gtk/gtk.h>

namespace tavrin {

// Gives the window the product icon in the sizes window managers and task bars pick from. Without
// the asset (a page built without it) the window keeps the system's default icon.
void setWindowIcon(GtkWindow* window);

}  // namespace tavrin
