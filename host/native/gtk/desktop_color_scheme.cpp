/*
 * Carries the settings portal's color-scheme into GTK's prefer-dark flag. followDesktopColorScheme
 * records GTK's configured flag and asks for the session bus without blocking. busReady then
 * subscribes to SettingChanged before calling ReadOne, and readReplied falls back once to the
 * older Read when ReadOne is unknown. Every reply and signal is unwrapped by colorSchemeOf and
 * handed to apply, which sets the flag from prefersDark. configuredDark is the state they share.
 */
#include "host/native/gtk/desktop_color_scheme.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstring>

namespace tavrin {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearanceNamespace = "org.freedesktop.appearance";
constexpr const char* kColorSchemeKey = "color-scheme";

// What GTK was set to before the portal spoke; the portal's "no preference" goes back to it.
bool configuredDark = false;

// The setting arrives wrapped in one variant (ReadOne, SettingChanged) or two (the older Read).
std::optional<std::uint32_t> colorSchemeOf(GVariant* value) {
    // Takes its own reference so the loop can release each layer the same way, the caller's value
    // included; each nested variant from g_variant_get_variant is owned and released on the next
    // step.
    GVariant* inner = g_variant_ref(value);
    while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* next = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = next;
    }
    std::optional<std::uint32_t> scheme;
    // A value that is not a uint32 once unwrapped yields nothing, which prefersDark turns into the
    // configured flag.
    if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) scheme = g_variant_get_uint32(inner);
    g_variant_unref(inner);
    return scheme;
}

void apply(std::optional<std::uint32_t> scheme) {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return;
    const gboolean dark = prefersDark(scheme, configuredDark) ? TRUE : FALSE;
    gboolean now = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &now, nullptr);
    if (now != dark) g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
}

void settingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                    gpointer) {
    const gchar* ns = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    // The &s strings point into parameters and need no freeing; the v value is a new reference,
    // released at the end.
    g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
    // The subscription filters only on the namespace as its first argument, so the key is checked
    // here, since other appearance keys arrive on the same signal.
    if (std::strcmp(ns, kAppearanceNamespace) == 0 && std::strcmp(key, kColorSchemeKey) == 0)
        apply(colorSchemeOf(value));
    g_variant_unref(value);
}

void readReplied(GObject* source, GAsyncResult* result, gpointer olderReadTried) {
    auto* connection = G_DBUS_CONNECTION(source);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(connection, result, &error);
    if (!reply) {
        // A portal of the first version has only Read; no portal at all leaves GTK as configured.
        const bool unknownMethod = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
        g_error_free(error);
        // olderReadTried is null for the ReadOne call and 1 for the Read fallback, so the fallback
        // is tried at most once; any other error ends the attempt.
        if (unknownMethod && !olderReadTried) {
            g_dbus_connection_call(connection, kPortalName, kPortalPath, kSettingsInterface, "Read",
                                   g_variant_new("(ss)", kAppearanceNamespace, kColorSchemeKey), nullptr,
                                   G_DBUS_CALL_FLAGS_NONE, -1, nullptr, readReplied, GINT_TO_POINTER(1));
        }
        return;
    }
    // The reply is a tuple whose first child holds the setting, wrapped once for ReadOne and twice
    // for Read.
    GVariant* value = g_variant_get_child_value(reply, 0);
    apply(colorSchemeOf(value));
    g_variant_unref(value);
    g_variant_unref(reply);
}

void busReady(GObject*, GAsyncResult* result, gpointer) {
    GDBusConnection* connection = g_bus_get_finish(result, nullptr);
    if (!connection) return;  // no session bus: nothing to follow
    // Subscribed before reading, so a change between the two is not missed. The connection and
    // the subscription last as long as the process.
    g_dbus_connection_signal_subscribe(connection, kPortalName, kSettingsInterface, "SettingChanged", kPortalPath,
                                       kAppearanceNamespace, G_DBUS_SIGNAL_FLAGS_NONE, settingChanged, nullptr,
                                       nullptr);
    g_dbus_connection_call(connection, kPortalName, kPortalPath, kSettingsInterface, "ReadOne",
                           g_variant_new("(ss)", kAppearanceNamespace, kColorSchemeKey), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, readReplied, nullptr);
}

}  // namespace

// Any other value, NoPreference or no value at all, keeps the configured flag.
bool prefersDark(std::optional<std::uint32_t> portalValue, bool configured) {
    if (portalValue == static_cast<std::uint32_t>(DesktopColorScheme::PreferDark)) return true;
    if (portalValue == static_cast<std::uint32_t>(DesktopColorScheme::PreferLight)) return false;
    return configured;
}

void followDesktopColorScheme() {
    // Without a default GtkSettings the configured flag stays false.
    if (GtkSettings* settings = gtk_settings_get_default()) {
        gboolean dark = FALSE;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
        configuredDark = dark;
    }
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, busReady, nullptr);
}

}  // namespace tavrin
