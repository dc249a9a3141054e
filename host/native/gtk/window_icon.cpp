#include "host/native/gtk/window_icon.hpp"

#include <string>

#include "host/native/page_assets.hpp"

namespace tavrin {

namespace {

constexpr const char* kIconAsset = "tavrin-icon.png";

GdkPixbuf* decodePng(const std::string& bytes) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) return nullptr;
    GdkPixbuf* image = nullptr;
    const bool written =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    if (gdk_pixbuf_loader_close(loader, nullptr) && written) {
        image = gdk_pixbuf_loader_get_pixbuf(loader);
        if (image) g_object_ref(image);
    }
    g_object_unref(loader);
    return image;
}

}  // namespace

void setWindowIcon(GtkWindow* window) {
    const PageAsset* asset = findPageAsset(builtPageAssets(), kIconAsset);
    if (!asset) return;
    auto bytes = inflatePageAsset(*asset);
    if (!bytes.ok()) return;
    GdkPixbuf* image = decodePng(bytes.value());
    if (!image) return;
    // Scaled once here, so a task bar's 16 or 32 pixels are not left to a window manager's quick
    // nearest-pixel scaling. Nothing larger than 128: GDK leaves out icons that would make the
    // window's icon property too big to send, which a 256-pixel one does.
    GList* icons = nullptr;
    for (int size : {16, 24, 32, 48, 64, 128})
        icons = g_list_append(icons, gdk_pixbuf_scale_simple(image, size, size, GDK_INTERP_HYPER));
    g_object_unref(image);
    gtk_window_set_icon_list(window, icons);
    g_list_free_full(icons, g_object_unref);
}

}  // namespace tavrin
