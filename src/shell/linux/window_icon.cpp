/*
 * Decodes the PNG images among a bundle's icons into GdkPixbufs and gives them to GTK as a
 * window's icon list: decode_png turns one image into a pixbuf, window_icon_pixbufs collects the
 * pixbufs in order, and set_window_icon applies the list and then frees it.
 */
#include "shell/linux/window_icon.hpp"

namespace korvane::shell {
namespace {

GdkPixbuf* decode_png(std::span<const std::uint8_t> bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return nullptr;
  // The loader is closed whether or not the data was taken: that is what ends its decoding.
  const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  // The pixbuf belongs to the loader, so it gets its own reference before the loader is released.
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf) g_object_ref(pixbuf);
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

GList* window_icon_pixbufs(std::span<const BundleIcon> icons) {
  GList* list = nullptr;
  for (const BundleIcon& image : window_icon_images(icons))
    if (GdkPixbuf* pixbuf = decode_png(image.bytes)) list = g_list_append(list, pixbuf);
  return list;
}

void set_window_icon(GtkWindow* window, std::span<const BundleIcon> icons) {
  GList* list = window_icon_pixbufs(icons);
  // GTK takes its own references to the images, so the list and these references can be freed
  // right away.
  gtk_window_set_icon_list(window, list);
  g_list_free_full(list, g_object_unref);
}

}  // namespace korvane::shell
