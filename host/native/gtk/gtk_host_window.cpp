#include "host/native/gtk/gtk_host_window.hpp"

#include <jsc/jsc.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "host/native/addresses.hpp"
#include "host/native/app_config.hpp"
#include "host/native/app_menu.hpp"
#include "host/native/bridge_message.hpp"
#include "host/native/gtk/accelerator_text.hpp"
#include "host/native/gtk/file_dialogs.hpp"
#include "host/native/gtk/page_scheme.hpp"
#include "host/native/gtk/window_icon.hpp"
#include "host/native/recent_files.hpp"
#include "host/native/updater/update_settings.hpp"

namespace tavrin {

namespace {

constexpr const char* kBridgeName = "tavrin";

std::string bridgeRefusal() { return bridgeReplyJson({false, {}, "the host answers only the app's own page"}); }

// The web view keeps its local storage and caches in the application data folder, beside the
// recent-files list; without one (no home folder) it keeps them for this run only.
WebKitWebsiteDataManager* websiteDataManager() {
    auto folder = appDataFolder();
    if (!folder.ok()) return webkit_website_data_manager_new_ephemeral();
    const std::string data = folder.value() + "/webview";
    const std::string cache = folder.value() + "/webview-cache";
    return webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(),
                                           nullptr);
}

}  // namespace

GtkHostWindow::GtkHostWindow(std::vector<std::string> launchPaths)
    : app_(*this, std::move(launchPaths), builtInUpdateSettings()) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, std::string(app_config::kWindowTitle).c_str());
    gtk_window_set_default_size(window, app_config::kInitialWidth, app_config::kInitialHeight);
    gtk_widget_set_size_request(window_, app_config::kMinimumWidth, app_config::kMinimumHeight);
    gtk_window_set_resizable(window, TRUE);

    accelerators_ = gtk_accel_group_new();
    gtk_window_add_accel_group(window, accelerators_);

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(column), buildMenuBar(), FALSE, FALSE, 0);
    webView_ = buildWebView();
    gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(webView_), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window_), column);

    g_signal_connect(window_, "key-press-event", G_CALLBACK(onKeyPress), this);
    g_signal_connect(window_, "key-release-event", G_CALLBACK(onKeyRelease), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(onDelete), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(onConfigure), this);
    setWindowIcon(window);
    g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
}

GtkHostWindow::~GtkHostWindow() {
    if (window_) gtk_widget_destroy(window_);
    g_object_unref(accelerators_);
}

GtkWidget* GtkHostWindow::buildMenuBar() {
    GtkWidget* bar = gtk_menu_bar_new();
    for (const Menu& menu : applicationMenu()) {
        GtkWidget* top = gtk_menu_item_new_with_label(std::string(menu.label).c_str());
        GtkWidget* items = gtk_menu_new();
        gtk_menu_set_accel_group(GTK_MENU(items), accelerators_);
        for (const MenuRow& row : menu.rows) {
            if (row.kind == MenuRow::Kind::Separator) {
                gtk_menu_shell_append(GTK_MENU_SHELL(items), gtk_separator_menu_item_new());
                continue;
            }
            GtkWidget* item = gtk_menu_item_new_with_label(std::string(row.label).c_str());
            gtk_menu_shell_append(GTK_MENU_SHELL(items), item);
            if (row.kind == MenuRow::Kind::Command) {
                guint key = 0;
                GdkModifierType mods{};
                gtk_accelerator_parse(gtkAcceleratorText(row.accelerator).c_str(), &key, &mods);
                if (key != 0) gtk_widget_add_accelerator(item, "activate", accelerators_, key, mods, GTK_ACCEL_VISIBLE);
                g_object_set_data(G_OBJECT(item), "tavrin-id", const_cast<char*>(row.id.data()));
                g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* it, gpointer self) {
                                     const auto* id =
                                         static_cast<const char*>(g_object_get_data(G_OBJECT(it), "tavrin-id"));
                                     static_cast<GtkHostWindow*>(self)->app_.menuChosen(id);
                                 }),
                                 this);
                continue;
            }
            // The standard items. Cut, Copy, Paste and Select All press their keys, so they act
            // exactly as the keys do wherever the focus is; their shortcuts are shown, not bound,
            // since the keys already reach the page themselves.
            g_object_set_data(G_OBJECT(item), "tavrin-standard", GINT_TO_POINTER(static_cast<int>(row.standard)));
            const guint shown = row.standard == StandardItem::Cut         ? GDK_KEY_x
                                : row.standard == StandardItem::Copy      ? GDK_KEY_c
                                : row.standard == StandardItem::Paste     ? GDK_KEY_v
                                : row.standard == StandardItem::SelectAll ? GDK_KEY_a
                                                                          : 0;
            if (shown != 0)
                gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), shown, GDK_CONTROL_MASK);
            g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* it, gpointer data) {
                                 auto* self = static_cast<GtkHostWindow*>(data);
                                 switch (static_cast<StandardItem>(
                                     GPOINTER_TO_INT(g_object_get_data(G_OBJECT(it), "tavrin-standard")))) {
                                     case StandardItem::Cut: self->sendKeyStroke(GDK_KEY_x); break;
                                     case StandardItem::Copy: self->sendKeyStroke(GDK_KEY_c); break;
                                     case StandardItem::Paste: self->sendKeyStroke(GDK_KEY_v); break;
                                     case StandardItem::SelectAll: self->sendKeyStroke(GDK_KEY_a); break;
                                     case StandardItem::Minimize: gtk_window_iconify(GTK_WINDOW(self->window_)); break;
                                     case StandardItem::Maximize: gtk_window_maximize(GTK_WINDOW(self->window_)); break;
                                     case StandardItem::CloseWindow: gtk_window_close(GTK_WINDOW(self->window_)); break;
                                     case StandardItem::None: break;
                                 }
                             }),
                             this);
        }
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), items);
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
    }
    return bar;
}

WebKitWebView* GtkHostWindow::buildWebView() {
    WebKitWebsiteDataManager* data = websiteDataManager();
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    registerPageScheme(context);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, "script-message-with-reply-received::tavrin", G_CALLBACK(onScriptMessage), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeName, nullptr);

    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
    g_object_unref(content);
    g_object_unref(context);

    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

    g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(view, "notify::title", G_CALLBACK(onTitle), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(onPageLoad), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(onPageCrashed), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), this);
    return view;
}

int GtkHostWindow::run() {
    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(GTK_WIDGET(webView_));
    webkit_web_view_load_uri(webView_, std::string(app_config::kPageEntry).c_str());
    g_timeout_add(
        app_config::kLaunchPathDelayMs,
        +[](gpointer self) -> gboolean {
            static_cast<GtkHostWindow*>(self)->app_.launchDelayElapsed();
            return G_SOURCE_REMOVE;
        },
        this);
    if (!ended_) {
        loopRunning_ = true;
        gtk_main();
        loopRunning_ = false;
    }
    return exitCode_;
}

void GtkHostWindow::exitAsked() {
    if (app_.exitRequested()) endProgram(0);
}

// --- keys --------------------------------------------------------------------------------------

// The page sees every key first, and it answers the menu's accelerators itself, from the same
// command table the menu is built from: it knows what the key was typed into, which the window
// does not. So a key WebKit hands back is one the page chose to leave alone, typed into one of its
// text fields (Ctrl+D, Ctrl+Z, Backspace there belong to the field, never to the diagram behind
// it) or bound to nothing, and it never goes on to an accelerator. The accelerators still act
// while the focus is elsewhere in the window; menu clicks always act.
//
// WebKit hands a key back by sending the same event through the window again, marked so that its
// next press goes by. When an open menu's grab takes that event instead, the mark stays, and
// WebKit lets the following fresh press go by unseen. A press that comes back without having been
// given to the page is that press: it is given to the page again, the mark being spent now.
gboolean GtkHostWindow::onKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<GtkHostWindow*>(data);
    GtkWindow* window = GTK_WINDOW(widget);
    if (gtk_window_get_focus(window) != GTK_WIDGET(self->webView_)) return FALSE;
    self->pressedInView_.insert(event->hardware_keycode);
    if (self->givePressToPage(window, event)) return TRUE;
    if (!self->takeBackPress(event)) {
        if (self->givePressToPage(window, event)) return TRUE;
        self->takeBackPress(event);
    }
    return TRUE;
}

bool GtkHostWindow::givePressToPage(GtkWindow* window, GdkEventKey* event) {
    if (!gtk_window_propagate_key_event(window, event)) return false;
    // Only the latest few can still come back; the page answers in well under a second.
    if (sentToPage_.size() >= 64) sentToPage_.erase(sentToPage_.begin());
    sentToPage_.push_back({event->time, event->hardware_keycode});
    return true;
}

bool GtkHostWindow::takeBackPress(const GdkEventKey* event) {
    for (auto it = sentToPage_.begin(); it != sentToPage_.end(); ++it) {
        if (it->time == event->time && it->keycode == event->hardware_keycode) {
            sentToPage_.erase(it);
            return true;
        }
    }
    return false;
}

// A release whose press the page never saw (the press chose a menu item, say) is kept from it:
// the web view answers every key event it is given, and an answer for a release it did not
// expect is taken for the answer to the next press, which is then lost.
gboolean GtkHostWindow::onKeyRelease(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<GtkHostWindow*>(data);
    if (gtk_window_get_focus(GTK_WINDOW(widget)) != GTK_WIDGET(self->webView_)) return FALSE;
    if (self->pressedInView_.erase(event->hardware_keycode) > 0) return FALSE;
    return TRUE;
}

// Cut, Copy, Paste and Select All: Ctrl down, the letter down, the letter up, Ctrl up, as if typed.
void GtkHostWindow::sendKeyStroke(guint keyval) {
    GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(webView_));
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(target));
    GdkDevice* keyboard = gdk_seat_get_keyboard(seat);
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(target));
    auto send = [&](GdkEventType type, guint key, guint state) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(target));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.state = state;
        event->key.keyval = key;
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        if (gdk_keymap_get_entries_for_keyval(keymap, key, &keys, &count) && count > 0) {
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
            event->key.group = static_cast<guint8>(keys[0].group);
        }
        g_free(keys);
        if (keyboard) gdk_event_set_device(event, keyboard);
        gtk_main_do_event(event);
        gdk_event_free(event);
    };
    send(GDK_KEY_PRESS, GDK_KEY_Control_L, 0);
    send(GDK_KEY_PRESS, keyval, GDK_CONTROL_MASK);
    send(GDK_KEY_RELEASE, keyval, GDK_CONTROL_MASK);
    send(GDK_KEY_RELEASE, GDK_KEY_Control_L, GDK_CONTROL_MASK);
}

// --- closing and ending ------------------------------------------------------------------------

gboolean GtkHostWindow::onDelete(GtkWidget*, GdkEvent*, gpointer self) {
    return static_cast<GtkHostWindow*>(self)->app_.closeRequested() ? FALSE : TRUE;
}

void GtkHostWindow::onDestroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkHostWindow*>(data);
    self->window_ = nullptr;
    self->webView_ = nullptr;
    // The last window is gone and its page with it.
    self->app_.pageGone();
    if (self->app_.exitRequested()) self->endProgram(0);
}

void GtkHostWindow::destroyMainWindow() {
    if (!window_) return;
    // After the reply has gone out: destroying the web view inside its own message handler
    // would cut the reply off.
    g_idle_add(
        +[](gpointer data) -> gboolean {
            auto* self = static_cast<GtkHostWindow*>(data);
            if (self->window_) gtk_widget_destroy(self->window_);
            return G_SOURCE_REMOVE;
        },
        this);
}

void GtkHostWindow::postToWindowThread(std::function<void()> task) {
    auto* held = new std::function<void()>(std::move(task));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        held, +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void GtkHostWindow::endProgram(int code) {
    if (ended_) return;
    ended_ = true;
    exitCode_ = code;
    if (loopRunning_) gtk_main_quit();
}

// --- the page ----------------------------------------------------------------------------------

gboolean GtkHostWindow::onScriptMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                        gpointer data) {
    auto* self = static_cast<GtkHostWindow*>(data);
    JSCContext* context = jsc_value_get_context(value);
    auto answer = [context = static_cast<JSCContext*>(g_object_ref(context)),
                   reply = webkit_script_message_reply_ref(reply)](const std::string& envelope) mutable {
        if (!reply) return;
        JSCValue* text = jsc_value_new_string(context, envelope.c_str());
        webkit_script_message_reply_return_value(reply, text);
        g_object_unref(text);
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
        reply = nullptr;
    };
    // Only the app's own page may call the host.
    const char* uri = self->webView_ ? webkit_web_view_get_uri(self->webView_) : nullptr;
    if (!uri || !isPageAddress(uri) || !jsc_value_is_string(value)) {
        answer(bridgeRefusal());
        return TRUE;
    }
    gchar* message = jsc_value_to_string(value);
    self->app_.call(message, std::move(answer));
    g_free(message);
    return TRUE;
}

void GtkHostWindow::runPageScript(const std::string& script) {
    if (!webView_) return;
    webkit_web_view_evaluate_javascript(webView_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

// The navigation rule is decideNavigation's (addresses.hpp).
gboolean GtkHostWindow::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer data) {
    auto* self = static_cast<GtkHostWindow*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const Navigation decided = decideNavigation(uri, webkit_navigation_action_is_user_gesture(action),
                                                type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
    if (decided == Navigation::Show) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    webkit_policy_decision_ignore(decision);
    if (decided == Navigation::OpenInBrowser) self->openInBrowser(uri);
    return TRUE;
}

void GtkHostWindow::onTitle(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<GtkHostWindow*>(data);
    if (!self->window_ || !self->webView_) return;
    const char* title = webkit_web_view_get_title(self->webView_);
    const std::string shown = title && *title ? title : std::string(app_config::kWindowTitle);
    gtk_window_set_title(GTK_WINDOW(self->window_), shown.c_str());
}

void GtkHostWindow::onPageLoad(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // A fresh page has no listeners yet, whatever the one before it had.
    if (event == WEBKIT_LOAD_STARTED) static_cast<GtkHostWindow*>(data)->app_.pageGone();
}

void GtkHostWindow::onPageCrashed(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    static_cast<GtkHostWindow*>(data)->app_.pageGone();
}

// The page draws its own right-click menu; the web view's own (reload, back) would only lead
// away from it. Text fields keep theirs, for cut, copy and paste.
gboolean GtkHostWindow::onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit,
                                      gpointer) {
    return webkit_hit_test_result_context_is_editable(hit) ? FALSE : TRUE;
}

// --- the window's size and place -------------------------------------------------------------

namespace {

// X11 keeps sizes and coordinates in 16 bits; a stored value beyond them (or a double too large
// for an int) is brought to the nearest one the server can hold.
int x11Coordinate(double value, int lowest) {
    return static_cast<int>(std::lround(std::clamp(value, static_cast<double>(lowest), 32767.0)));
}

}  // namespace

// GTK speaks in logical pixels on X11 (the screen's pixels divided by the whole-number scale), so
// physical values are GTK's times the scale.
std::optional<double> GtkHostWindow::scaleFactor() const {
    if (!window_) return std::nullopt;
    return gtk_widget_get_scale_factor(window_);
}

// The toplevel's own area: the menu bar and the web view, without the window manager's frame.
// It is the size gtk_window_resize sets and the initial and minimum sizes are given in.
std::optional<PhysicalSize> GtkHostWindow::innerSize() const {
    if (!window_) return std::nullopt;
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
    const double scale = gtk_widget_get_scale_factor(window_);
    return PhysicalSize{width * scale, height * scale};
}

// With the default north-west gravity, GTK reads and sets the top-left corner of the window
// manager's frame (the toplevel's own corner when there is no frame), which is the outer position.
std::optional<PhysicalPosition> GtkHostWindow::outerPosition() const {
    if (!window_) return std::nullopt;
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    const double scale = gtk_widget_get_scale_factor(window_);
    return PhysicalPosition{x * scale, y * scale};
}

void GtkHostWindow::setInnerSize(LogicalSize size) {
    if (!window_) return;
    // GTK keeps the size request (the minimum) whatever is asked here.
    gtk_window_resize(GTK_WINDOW(window_), x11Coordinate(size.width, 1), x11Coordinate(size.height, 1));
}

void GtkHostWindow::setOuterPosition(LogicalPosition position) {
    if (!window_) return;
    gtk_window_move(GTK_WINDOW(window_), x11Coordinate(position.x, -32768), x11Coordinate(position.y, -32768));
}

// GTK reports moves and resizes alike as configure events; the page is told which it was. The
// handler lets GTK go on with the event (it lays the window out from it).
gboolean GtkHostWindow::onConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* self = static_cast<GtkHostWindow*>(data);
    const GdkRectangle now{event->x, event->y, event->width, event->height};
    const GdkRectangle before = std::exchange(self->lastConfigured_, now);
    if (now.width != before.width || now.height != before.height) self->app_.windowResized();
    if (now.x != before.x || now.y != before.y) self->app_.windowMoved();
    return FALSE;
}

// --- dialogs and the browser -------------------------------------------------------------------

void GtkHostWindow::showOpenDialog(const FileDialogRequest& request, DialogDone done) {
    if (!window_) return done(std::nullopt);
    showOpenFileDialog(GTK_WINDOW(window_), request, std::move(done));
}

void GtkHostWindow::showSaveDialog(const FileDialogRequest& request, DialogDone done) {
    if (!window_) return done(std::nullopt);
    showSaveFileDialog(GTK_WINDOW(window_), request, std::move(done));
}

void GtkHostWindow::openInBrowser(const std::string& url) {
    GError* error = nullptr;
    gtk_show_uri_on_window(window_ ? GTK_WINDOW(window_) : nullptr, url.c_str(), GDK_CURRENT_TIME, &error);
    if (error) g_error_free(error);  // no browser: nothing to show, nothing to report
}

}  // namespace tavrin
