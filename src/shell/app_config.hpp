// The application's static configuration: identity, the one window, the front end's security
// policy, where the front end comes from, icons, the updater and the window's grants. Compiled
// in; nothing of it is read at run time.
#pragma once

#include <span>
#include <string_view>

namespace korvane::shell {

struct Identity {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
  std::string_view package_name;
  std::string_view package_description;
};

struct WindowConfig {
  std::string_view label;
  std::string_view content;  // path inside the embedded assets
  std::string_view title;
  int width;
  int height;
  int min_width;
  int min_height;
  bool devtools;
  bool file_drops_to_page;
};

struct BuildConfig {
  std::string_view dev_url;   // development: the front end's development server
  std::string_view dist_dir;  // release: the embedded build output
};

struct UpdaterConfig {
  std::span<const std::string_view> endpoints;
  std::string_view pubkey;  // base64 of a minisign public-key file
  // The key that offline update bundles are signed with: a bare base64 minisign public key.
  std::string_view offline_bundle_pubkey;
  std::string_view windows_install_mode;
};

// One plugin's grant for a window: its whole default set, or only the commands listed.
struct Grant {
  std::string_view window;
  std::string_view plugin;
  bool default_set;
  std::span<const std::string_view> commands;
};

struct AppConfig {
  Identity identity;
  WindowConfig window;
  std::string_view content_security_policy;
  BuildConfig build;
  std::span<const std::string_view> icons;
  UpdaterConfig updater;
  std::span<const Grant> grants;
};

const AppConfig& app_config();

}  // namespace korvane::shell
