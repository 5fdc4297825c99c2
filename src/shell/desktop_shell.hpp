// The desktop shell, as start-up sees it: a builder that collects plugins, managed state and
// the command handler, then runs the window from the application context. Each platform's
// edition implements `run_desktop_shell` (this one: GTK 3 and WebKitGTK, in linux/).
#pragma once

#include "lib/state_registry.hpp"
#include "shell/app_config.hpp"
#include "shell/asset_table.hpp"
#include "shell/bridge.hpp"
#include "shell/bundle_icons.hpp"
#include "shell/plugins.hpp"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane::shell {

// Built once at start-up, on the context thread.
struct AppContext {
  const AppConfig* config;
  const AssetTable* assets;
  std::span<const BundleIcon> icons;  // in the configuration's order
  std::string security_policy;        // the configured policy plus the build's script hashes
};

AppContext build_app_context();

struct LaunchOptions {
  // Accept a WebDriver session (tests only).
  bool automation = false;
  // Load the front end from the development server instead of the embedded assets.
  bool dev_server = false;
  // With automation only: every watched-file dialog answers this path without opening, since
  // WebDriver cannot click a native dialog.
  std::optional<std::string> file_dialog_answer;
  // With automation only: the updater's release manifest, its key (base64 of the key file) and
  // the certificate authorities it trusts, so that a test can serve updates from loopback.
  std::optional<std::string> update_endpoint;
  std::optional<std::string> update_pubkey;
  std::optional<std::string> update_ca_file;
};

// The updater's settings: the configured manifest address and key, replaced by the launch
// options' where given, updating `program`.
UpdaterSettings updater_settings(const AppConfig& config, const LaunchOptions& options,
                                 std::filesystem::path program);

LaunchOptions parse_launch_options(const std::vector<std::string>& args);

// A script run in the page once it has loaded: the body of an async function whose result
// (JSON text) or failure goes to `done`, after which the event loop ends. Benchmarks use it.
struct PageTask {
  std::string script;
  std::function<void(std::expected<std::string, std::string>)> done;
};

class ShellBuilder {
 public:
  ShellBuilder();

  ShellBuilder& plugin(Plugin plugin);
  StateRegistry& states() { return states_; }
  // Replaces the handler in place (the default one answers no command).
  ShellBuilder& command_handler(CommandHandler handler);
  ShellBuilder& page_task(PageTask task);
  // A reply like the largest the page asks for, made once on a thread of its own after the page
  // has loaded and painted its first frames (the welcome card), then cut into the page's
  // scripts and handed to the page on a channel nobody listens to. The first large reply the
  // user waits for then finds the memory of both processes handed out and the page's parse of
  // such a reply already run once.
  ShellBuilder& idle_reply(std::function<std::string()> reply);

  // Runs the event loop until the window is closed.
  std::expected<void, std::string> run(const AppContext& context, const LaunchOptions& options);

  const std::vector<Plugin>& plugins() const { return plugins_; }
  const CommandHandler& handler() const { return handler_; }
  const std::optional<PageTask>& task() const { return task_; }
  const std::function<std::string()>& idle_reply() const { return idle_reply_; }

 private:
  std::vector<Plugin> plugins_;
  StateRegistry states_;
  CommandHandler handler_;
  std::optional<PageTask> task_;
  std::function<std::string()> idle_reply_;
};

// The platform's event loop, window and webview.
std::expected<void, std::string> run_desktop_shell(ShellBuilder& builder, const AppContext& context,
                                                   const LaunchOptions& options);

}  // namespace korvane::shell
