// The window's icon, given to the desktop as a list of images at their own sizes.
#pragma once

#include "shell/bundle_icons.hpp"

#include <gtk/gtk.h>

#include <span>

namespace korvane::shell {

// The PNG images among `icons` decoded, in their order; an image that does not decode is left
// out. Free with g_list_free_full(list, g_object_unref).
GList* window_icon_pixbufs(std::span<const BundleIcon> icons);

// Sets the window's icon list (on X11 its _NET_WM_ICON property) from `icons`.
void set_window_icon(GtkWindow* window, std::span<const BundleIcon> icons);

}  // namespace korvane::shell
