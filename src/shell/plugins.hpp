// The shell's own plugins (dialogs, updater, process control, resources): commands the page
// calls by "<plugin>.<command>", each allowed only when the window's grants name it.
#pragma once

#include "file_watch/file_picker.hpp"
#include "lib/dispatcher.hpp"
#include "shell/app_config.hpp"
#include "shell/resource_table.hpp"
#include "updates/updater.hpp"

#include <filesystem>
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
  // Sends a message on a channel the page opened for this call; any thread.
  Channel::Sink channel_sink = {};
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

// Plugins whose work is the same on every platform. The updater holds each update it finds in
// `resources` until the page releases it.
Plugin updater_plugin(UpdaterSettings settings, std::shared_ptr<ResourceTable> resources);
Plugin resources_plugin(std::shared_ptr<ResourceTable> resources);
// Platform plugins, provided by each edition's shell.
Plugin dialog_plugin();
// Restart starts `program` (the program file as it was at start-up, which an update may have
// replaced since) with `argv`.
Plugin process_plugin(std::filesystem::path program, std::vector<std::string> argv);
// The file-open dialog of the watched-file commands, provided by each edition's shell.
std::shared_ptr<FilePicker> gtk_file_picker();

// The program file this process was started from.
std::filesystem::path running_program();

std::string resource_unknown_text(std::string_view rid);

}  // namespace korvane::shell
