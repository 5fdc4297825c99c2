// The file-open dialog of the watched-file commands. GTK runs only on its main thread, so the
// blocking job that asks hands the dialog to the main loop and waits for the user's answer.
#include "shell/linux/main_window.hpp"
#include "shell/plugins.hpp"

#include <fmt/format.h>

#include <future>

namespace korvane::shell {
namespace {

struct PickRequest {
  const FileFilter* filter;
  std::promise<PickedFile> answer;
};

PickedFile chosen_file(GtkFileChooser* chooser) {
  gchar* name = gtk_file_chooser_get_filename(chooser);
  if (!name) {
    gchar* uri = gtk_file_chooser_get_uri(chooser);
    std::string text = fmt::format("The selected entry is not a local file: {}", uri ? uri : "");
    g_free(uri);
    return std::unexpected(std::move(text));
  }
  std::filesystem::path path(name);
  g_free(name);
  return path;
}

gboolean open_dialog(gpointer data) {
  auto* request = static_cast<PickRequest*>(data);
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      nullptr, main_window(), GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(native);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, std::string(request->filter->name).c_str());
  for (std::string_view extension : request->filter->extensions) {
    // GTK's patterns are case-sensitive; the extension check after the dialog is not.
    std::string pattern = "*.";
    for (char c : extension)
      pattern += g_ascii_isalpha(c) ? fmt::format("[{}{}]", g_ascii_tolower(c), g_ascii_toupper(c))
                                    : std::string(1, c);
    gtk_file_filter_add_pattern(filter, pattern.c_str());
  }
  gtk_file_chooser_add_filter(chooser, filter);
  // Answered from the response signal, so the main loop keeps serving the page meanwhile.
  g_signal_connect(native, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint id, gpointer data) {
                     auto* request = static_cast<PickRequest*>(data);
                     PickedFile picked = id == GTK_RESPONSE_ACCEPT
                                             ? chosen_file(GTK_FILE_CHOOSER(d))
                                             : PickedFile(std::nullopt);
                     g_object_unref(d);
                     // The asking thread may free the request once it has its answer.
                     request->answer.set_value(std::move(picked));
                   }),
                   request);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
  return G_SOURCE_REMOVE;
}

class GtkFilePicker : public FilePicker {
 public:
  PickedFile pick_existing_file(const FileFilter& filter) override {
    PickRequest request{&filter, {}};
    auto answer = request.answer.get_future();
    g_main_context_invoke(nullptr, open_dialog, &request);
    return answer.get();
  }
};

}  // namespace

std::shared_ptr<FilePicker> gtk_file_picker() { return std::make_shared<GtkFilePicker>(); }

}  // namespace korvane::shell
