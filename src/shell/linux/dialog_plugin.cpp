// Native dialogs for the page: message boxes and file pickers, answered when the user closes
// them (the event loop keeps running meanwhile).
#include "shell/linux/main_window.hpp"
#include "shell/plugins.hpp"

#include "lib/json_writer.hpp"

#include <fmt/format.h>
#include <boost/json.hpp>

namespace korvane::shell {
namespace {

// Parses the call's JSON arguments. A parse failure, or any value other than an object (such as an
// array or a bare string), becomes an error naming the command, so each command below may assume
// an object.
std::expected<boost::json::object, std::string> object_args(const PluginCall& call) {
  boost::system::error_code ec;
  boost::json::value v = boost::json::parse(call.args, ec);
  if (ec || !v.is_object())
    return std::unexpected(
        fmt::format("invalid args for command {}: expected a JSON object", call.command));
  return std::move(v.as_object());
}

// A missing key or a value of another type, such as a number, yields the fallback, so callers
// always get a string.
std::string text(const boost::json::object& args, std::string_view key, std::string_view fallback) {
  auto* v = args.if_contains(key);
  return v && v->is_string() ? std::string(v->as_string()) : std::string(fallback);
}

// Only a JSON true counts: the string "true", the number 1 and a missing key all read as false.
bool flag(const boost::json::object& args, std::string_view key) {
  auto* v = args.if_contains(key);
  return v && v->is_bool() && v->as_bool();
}

// Shows a modal message box and replies later, from its response signal. An unknown kind falls
// back to info, and unknown buttons fall back to a single Ok.
void message(PluginCall call) {
  auto args = object_args(call);
  if (!args) return call.respond(std::unexpected(args.error()));
  std::string kind = text(*args, "kind", "info"), buttons = text(*args, "buttons", "Ok");
  GtkMessageType type = kind == "error"     ? GTK_MESSAGE_ERROR
                        : kind == "warning" ? GTK_MESSAGE_WARNING
                                            : GTK_MESSAGE_INFO;
  GtkButtonsType button_set = buttons == "OkCancel" ? GTK_BUTTONS_OK_CANCEL
                              : buttons == "YesNo"  ? GTK_BUTTONS_YES_NO
                                                    : GTK_BUTTONS_OK;
  // The message is passed as a "%s" argument, so a percent sign in the page's text is shown as is
  // rather than read as a format directive.
  GtkWidget* dialog = gtk_message_dialog_new(main_window(), GTK_DIALOG_MODAL, type, button_set,
                                             "%s", text(*args, "message", "").c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), text(*args, "title", "Korvane").c_str());
  // The reply callback goes on the heap because the signal handler only receives a pointer; the
  // handler calls it once and then frees it.
  auto* respond = new std::function<void(Reply)>(std::move(call.respond));
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint id, gpointer data) {
                     auto* respond = static_cast<std::function<void(Reply)>*>(data);
                     (*respond)(id == GTK_RESPONSE_OK || id == GTK_RESPONSE_YES ? "true" : "false");
                     delete respond;
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   respond);
  gtk_widget_show(dialog);
}

// Each object in "filters" becomes one named filter, called "Files" when it has no name. Each
// string extension such as "png" becomes the pattern "*.png", which GTK matches case-sensitively.
// Entries of other types are skipped.
void add_filters(GtkFileChooser* chooser, const boost::json::object& args) {
  auto* filters = args.if_contains("filters");
  if (!filters || !filters->is_array()) return;
  for (const auto& f : filters->as_array()) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text(f.as_object(), "name", "Files").c_str());
    if (auto* exts = f.as_object().if_contains("extensions"); exts && exts->is_array()) {
      for (const auto& e : exts->as_array())
        if (e.is_string())
          gtk_file_filter_add_pattern(filter,
                                      fmt::format("*.{}", std::string(e.as_string())).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// In single mode only the first chosen path is written, as a bare JSON string; in multiple mode
// every path goes into an array. If nothing was written to the output, the reply is the JSON null.
std::string chosen_paths(GtkFileChooser* chooser, bool multiple) {
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  std::string out;
  JsonWriter w(out);
  if (multiple) w.begin_array();
  for (GSList* f = files; f; f = f->next) {
    w.value(static_cast<const char*>(f->data));
    if (!multiple) break;
  }
  if (multiple) w.end_array();
  // The list and each file name in it belong to the caller, so both are freed here.
  g_slist_free_full(files, g_free);
  return out.empty() ? "null" : out;
}

// Serves both open and save. "directory" and "multiple" are honoured only when opening, and a save
// dialog asks before overwriting an existing file.
void file_dialog(PluginCall call, GtkFileChooserAction action) {
  auto args = object_args(call);
  if (!args) return call.respond(std::unexpected(args.error()));
  bool save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  if (!save && flag(*args, "directory")) action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  bool multiple = !save && flag(*args, "multiple");
  GtkFileChooserNative* native =
      gtk_file_chooser_native_new(text(*args, "title", save ? "Save" : "Open").c_str(),
                                  main_window(), action, save ? "_Save" : "_Open", "_Cancel");
  auto* chooser = GTK_FILE_CHOOSER(native);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // When saving, only the base name of defaultPath fills the name field, so "/tmp/a/report.csv"
  // becomes "report.csv". When opening, the full path preselects that file.
  if (std::string path = text(*args, "defaultPath", ""); !path.empty()) {
    if (save) {
      gchar* base = g_path_get_basename(path.c_str());
      gtk_file_chooser_set_current_name(chooser, base);
      g_free(base);
    } else {
      gtk_file_chooser_set_filename(chooser, path.c_str());
    }
  }
  add_filters(chooser, *args);
  struct Pending {
    std::function<void(Reply)> respond;
    bool multiple;
  };
  // Holds the reply and the mode until the response handler runs. The handler replies with the
  // paths on accept and with null otherwise, then frees this and drops the dialog's reference.
  auto* pending = new Pending{std::move(call.respond), multiple};
  g_signal_connect(native, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint id, gpointer data) {
                     auto* p = static_cast<Pending*>(data);
                     p->respond(id == GTK_RESPONSE_ACCEPT
                                    ? chosen_paths(GTK_FILE_CHOOSER(d), p->multiple)
                                    : std::string("null"));
                     delete p;
                     g_object_unref(d);
                   }),
                   pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

}  // namespace

Plugin dialog_plugin() {
  // All three registered commands are in the default set.
  Plugin p{.name = "dialog", .commands = {}, .default_set = {"message", "open", "save"}};
  p.commands.emplace("message", message);
  p.commands.emplace("open",
                     [](PluginCall c) { file_dialog(std::move(c), GTK_FILE_CHOOSER_ACTION_OPEN); });
  p.commands.emplace("save",
                     [](PluginCall c) { file_dialog(std::move(c), GTK_FILE_CHOOSER_ACTION_SAVE); });
  return p;
}

}  // namespace korvane::shell
