// The one application window, for the plugins that need a parent (dialogs).
#pragma once

#include <gtk/gtk.h>

namespace korvane::shell {

GtkWindow* main_window();

}  // namespace korvane::shell
