/*
 * Shows GTK's native file chooser for one local file without blocking. showDialog configures the
 * chooser, allocates a PendingDialog holding the dialog and the callback, and gives it to the
 * response signal. onResponse takes ownership of it, releases the dialog and calls the callback
 * once with the chosen path or nothing.
 */
#include "host/native/gtk/file_dialogs.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tavrin {

namespace {

// Lives from showDialog until the response; it is the only holder of the dialog's reference and
// the caller's callback in between.
struct PendingDialog {
    GtkFileChooserNative* dialog;
    DialogDone done;
};

void addFilters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const auto& filter : filters) {
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, filter.name.c_str());
        for (const auto& extension : filter.extensions) {
            // An extension "md" becomes the pattern "*.md"; a lone "*" stays "*" and matches every
            // name.
            const std::string pattern = extension == "*" ? "*" : "*." + extension;
            gtk_file_filter_add_pattern(f, pattern.c_str());
        }
        gtk_file_chooser_add_filter(chooser, f);  // takes the floating reference
    }
}

void onResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
    // Owned from here, so the struct is deleted after done returns, whatever the response.
    std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
    std::optional<std::string> path;
    if (response == GTK_RESPONSE_ACCEPT) {
        // Anything but one local path counts as no answer.
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            path = name;
            g_free(name);
        }
    }
    // The reference from gtk_file_chooser_native_new is released once the answer is read, before
    // done runs.
    g_object_unref(pending->dialog);
    pending->done(std::move(path));
}

void showDialog(GtkWindow* parent, GtkFileChooserAction action, const char* accept, const FileDialogRequest& request,
                DialogDone done) {
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(request.title.c_str(), parent, action, accept, "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    addFilters(chooser, request.filters);
    // Both start in the current folder, as the save dialog does by itself; left alone, the open
    // dialog would start in the list of recently used files, which is empty on a new account.
    if (gchar* here = g_get_current_dir()) {
        gtk_file_chooser_set_current_folder(chooser, here);
        g_free(here);
    }
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_current_name(chooser, request.suggestedName.c_str());
    }
    auto* pending = new PendingDialog{dialog, std::move(done)};
    g_signal_connect(dialog, "response", G_CALLBACK(onResponse), pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

void showOpenFileDialog(GtkWindow* parent, const FileDialogRequest& request, DialogDone done) {
    showDialog(parent, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", request, std::move(done));
}

void showSaveFileDialog(GtkWindow* parent, const FileDialogRequest& request, DialogDone done) {
    showDialog(parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", request, std::move(done));
}

}  // namespace tavrin
