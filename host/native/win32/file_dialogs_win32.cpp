/*
 * Shows the system's open or save dialog through COM and returns one file-system path as UTF-8.
 * runFileDialog creates the dialog and sets its options, its title, the type rows built by
 * dialogFilterSpecs and the current folder, then shows it modally and reads the chosen item's
 * path. Held releases each COM pointer on every return path. CoCreateInstance needs COM
 * initialised on the calling thread; without it nothing is shown and nothing is returned.
 */
#include "host/native/win32/file_dialogs_win32.hpp"

#include <shlobj.h>
#include <shobjidl.h>

#include "host/native/win32/wide_text.hpp"

namespace tavrin::win32 {

namespace {

// Releases a COM pointer when it goes out of scope.
template <typename T>
struct Held {
    T* p = nullptr;
    ~Held() {
        if (p) p->Release();
    }
    // Filled by calls that take a T**; use it only while p is empty, or the earlier pointer is
    // never released.
    T** out() { return &p; }
    T* operator->() const { return p; }
};

void startInCurrentFolder(IFileDialog* dialog) {
    wchar_t here[MAX_PATH + 1];
    const DWORD n = ::GetCurrentDirectoryW(MAX_PATH + 1, here);
    // A result above MAX_PATH is the buffer size needed, so the dialog keeps its own starting
    // folder.
    if (n == 0 || n > MAX_PATH) return;
    Held<IShellItem> folder;
    // SetFolder takes precedence over the folder the dialog remembers from its last use.
    if (SUCCEEDED(::SHCreateItemFromParsingName(here, nullptr, IID_PPV_ARGS(folder.out()))))
        dialog->SetFolder(folder.p);
}

}  // namespace

std::vector<DialogFilterSpec> dialogFilterSpecs(const std::vector<FileFilter>& filters) {
    std::vector<DialogFilterSpec> specs;
    for (const auto& filter : filters) {
        std::wstring patterns;
        for (const auto& extension : filter.extensions) {
            if (!patterns.empty()) patterns += L';';
            // For example, {"tavrin", "json"} becomes "*.tavrin;*.json", and "*" becomes "*.*".
            patterns += extension == "*" ? L"*.*" : L"*." + widen(extension);
        }
        specs.push_back({widen(filter.name), patterns});
    }
    return specs;
}

std::optional<std::string> runFileDialog(HWND owner, bool save, const FileDialogRequest& request) {
    Held<IFileDialog> dialog;
    const CLSID kind = save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog;
    if (FAILED(::CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.out()))))
        return std::nullopt;

    FILEOPENDIALOGOPTIONS options = 0;
    // Read first so the dialog's default options are kept and only added to.
    dialog->GetOptions(&options);
    // Paths only (never a library or a phone's storage), the current folder left alone, and an
    // existing file confirmed before a save replaces it.
    options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | (save ? FOS_OVERWRITEPROMPT : FOS_FILEMUSTEXIST);
    // Cleared so that GetResult gives the one chosen item.
    options &= ~FOS_ALLOWMULTISELECT;
    dialog->SetOptions(options);
    dialog->SetTitle(widen(request.title).c_str());

    const auto specs = dialogFilterSpecs(request.filters);
    std::vector<COMDLG_FILTERSPEC> rows;
    // The rows point into specs' strings, so specs must outlive SetFileTypes.
    for (const auto& spec : specs) rows.push_back({spec.name.c_str(), spec.patterns.c_str()});
    // With no filters, the dialog's type list is left unset.
    if (!rows.empty()) dialog->SetFileTypes(static_cast<UINT>(rows.size()), rows.data());
    startInCurrentFolder(dialog.p);
    if (save) dialog->SetFileName(widen(request.suggestedName).c_str());

    if (FAILED(dialog->Show(owner))) return std::nullopt;  // cancelled, or no dialog at all
    Held<IShellItem> chosen;
    if (FAILED(dialog->GetResult(chosen.out()))) return std::nullopt;
    wchar_t* path = nullptr;
    // Gives nothing for an item that has no file-system path.
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return std::nullopt;
    std::string out = narrow(path);
    ::CoTaskMemFree(path);
    return out;
}

}  // namespace tavrin::win32
