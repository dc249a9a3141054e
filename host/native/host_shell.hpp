#pragma once
// What the host needs from a window system: one backend per platform implements it (GTK and
// WebKitGTK on Linux), and HostApp holds everything else, so a second backend adds only a
// window, a web view, a menu and file dialogs.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/native/window_geometry.hpp"

namespace tavrin {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot; "*" for every file
};

struct FileDialogRequest {
    std::string title;
    std::string suggestedName;  // save dialogs only
    std::vector<FileFilter> filters;
};

// The chosen path, or nothing when the user cancelled.
using DialogDone = std::function<void(std::optional<std::string>)>;

class HostShell {
public:
    virtual ~HostShell() = default;
    // Runs a script in the page's main world; used only for event delivery.
    virtual void runPageScript(const std::string& script) = 0;
    virtual void showOpenDialog(const FileDialogRequest& request, DialogDone done) = 0;
    virtual void showSaveDialog(const FileDialogRequest& request, DialogDone done) = 0;
    // Closes the main window without asking anyone again.
    virtual void destroyMainWindow() = 0;
    // Leaves the event loop; the process ends with this code.
    virtual void endProgram(int code) = 0;
    // Shows a web address in the user's default browser.
    virtual void openInBrowser(const std::string& url) = 0;
    // Runs task on the window's thread, later; safe to call from any thread. Stand-ins without an
    // event loop may run it at once.
    virtual void postToWindowThread(std::function<void()> task) { task(); }

    // The main window's geometry (window_geometry.hpp); nothing once the window has gone.
    virtual std::optional<double> scaleFactor() const = 0;
    virtual std::optional<PhysicalSize> innerSize() const = 0;
    virtual std::optional<PhysicalPosition> outerPosition() const = 0;
    // Requests only: the window's minimum size still applies, and a maximized window keeps its
    // size until it is restored.
    virtual void setInnerSize(LogicalSize size) = 0;
    virtual void setOuterPosition(LogicalPosition position) = 0;
};

}  // namespace tavrin
