#pragma once
// The Linux backend: one GTK window with the application menu over a WebKitGTK web view that
// shows the page from the executable's own assets.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "account/native/account_host_gtk.hpp"
#include "host/native/host_app.hpp"
#include "host/native/host_shell.hpp"

namespace tavrin {

class GtkHostWindow final : public HostShell {
public:
    explicit GtkHostWindow(std::vector<std::string> launchPaths);
    ~GtkHostWindow() override;
    GtkHostWindow(const GtkHostWindow&) = delete;
    GtkHostWindow& operator=(const GtkHostWindow&) = delete;

    // Shows the window, loads the page and runs the event loop; the process's exit code.
    int run();

    // Something outside asked the program to end (a signal): the exit guard decides.
    void exitAsked();

    void runPageScript(const std::string& script) override;
    void showOpenDialog(const FileDialogRequest& request, DialogDone done) override;
    void showSaveDialog(const FileDialogRequest& request, DialogDone done) override;
    void destroyMainWindow() override;
    void endProgram(int code) override;
    void openInBrowser(const std::string& url) override;
    void postToWindowThread(std::function<void()> task) override;
    std::optional<double> scaleFactor() const override;
    std::optional<PhysicalSize> innerSize() const override;
    std::optional<PhysicalPosition> outerPosition() const override;
    void setInnerSize(LogicalSize size) override;
    void setOuterPosition(LogicalPosition position) override;

private:
    GtkWidget* buildMenuBar();
    WebKitWebView* buildWebView();
    void sendKeyStroke(guint keyval);
    // A press handed to the page; false when the web view gave it straight back.
    bool givePressToPage(GtkWindow* window, GdkEventKey* event);
    // Whether this press was handed to the page before (it is coming back unhandled).
    bool takeBackPress(const GdkEventKey* event);

    static gboolean onKeyPress(GtkWidget*, GdkEventKey*, gpointer self);
    static gboolean onKeyRelease(GtkWidget*, GdkEventKey*, gpointer self);
    static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean onConfigure(GtkWidget*, GdkEventConfigure*, gpointer self);
    static void onDestroy(GtkWidget*, gpointer self);
    static gboolean onScriptMessage(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer self);
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
    static void onTitle(GObject*, GParamSpec*, gpointer self);
    static void onPageLoad(WebKitWebView*, WebKitLoadEvent, gpointer self);
    static void onPageCrashed(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
    static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer);

    HostApp app_;
    GtkAccountHost account_{app_};
    GtkWidget* window_ = nullptr;
    WebKitWebView* webView_ = nullptr;
    GtkAccelGroup* accelerators_ = nullptr;
    struct SentPress {
        guint32 time;
        guint16 keycode;
    };
    std::vector<SentPress> sentToPage_;  // presses the page has and may hand back
    std::set<guint16> pressedInView_;    // hardware key codes whose press went to the page
    // The window's last size and place as configure events gave them, to tell a move from a resize.
    GdkRectangle lastConfigured_{0, 0, 0, 0};
    bool loopRunning_ = false;
    bool ended_ = false;
    int exitCode_ = 0;
};

}  // namespace tavrin
