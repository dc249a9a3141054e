#pragma once
// The open and save dialogs on Windows: the system's own (IFileOpenDialog, IFileSaveDialog), one
// file, file-system paths only, starting in the current folder as on Linux.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "host/native/host_shell.hpp"

namespace tavrin::win32 {

// One row of the dialog's type list: its name and its patterns as Windows spells them
// ("*.tavrin;*.json"; "*.*" for every file).
struct DialogFilterSpec {
    std::wstring name;
    std::wstring patterns;
};
std::vector<DialogFilterSpec> dialogFilterSpecs(const std::vector<FileFilter>& filters);

// Shows the dialog modally over owner; the chosen path as UTF-8, or nothing when the user
// cancelled or the dialog could not be shown.
std::optional<std::string> runFileDialog(HWND owner, bool save, const FileDialogRequest& request);

}  // namespace tavrin::win32
