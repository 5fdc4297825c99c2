// The shell's own plugins (dialogs, updater, process control, resources): commands the page
// calls by "<plugin>.<command>", each allowed only when the window's grants name it.
#pragma once

#include "file_watch/file_picker.hpp"
#include "lib/dispatcher.hpp"
#include "shell/app_config.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::shell {

struct PluginCall {
  std::string command;  // full name, "dialog.open"
  std::string args;     // JSON text of the argument object
  std::function<void(Reply)> respond;
};

struct Plugin {
  std::string name;
  std::map<std::string, std::function<void(PluginCall)>, std::less<>> commands;
  std::vector<std::string> default_set;  // what a grant of the plugin's default set allows
};

bool is_granted(std::span<const Grant> grants, std::string_view window, const Plugin& plugin,
                std::string_view command);

class PluginRouter {
 public:
  explicit PluginRouter(std::span<const Grant> grants) : grants_(grants) {}
  void add(Plugin plugin);

  static bool is_plugin_command(std::string_view name) {
    return name.find('.') != std::string_view::npos;
  }
  // Runs a plugin command for `window`, or answers why it cannot run.
  void route(std::string_view window, PluginCall call) const;

 private:
  std::span<const Grant> grants_;
  std::vector<Plugin> plugins_;
};

std::string not_allowed_text(std::string_view command, std::string_view window);

// Plugins whose work is the same on every platform.
Plugin updater_plugin();
Plugin resources_plugin();
// Platform plugins, provided by each edition's shell.
Plugin dialog_plugin();
Plugin process_plugin(std::vector<std::string> argv);
// The file-open dialog of the watched-file commands, provided by each edition's shell.
std::shared_ptr<FilePicker> gtk_file_picker();

inline constexpr std::string_view kUpdaterUnavailable =
    "The updater is not available in this build of Korvane";

}  // namespace korvane::shell
