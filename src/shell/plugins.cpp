/*
 * Routes "<plugin>.<command>" calls to a registered handler after checking the window's grants,
 * and builds the resources plugin that releases ids from the shared table. An unknown plugin or
 * command gets command-not-found, and an ungranted one gets a not-allowed error naming the full
 * command and the window.
 */
#include "shell/plugins.hpp"

#include "lib/json_args.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace korvane::shell {

bool is_granted(std::span<const Grant> grants, std::string_view window, const Plugin& plugin,
                std::string_view command) {
  return std::ranges::any_of(grants, [&](const Grant& g) {
    if (g.window != window || g.plugin != plugin.name) return false;
    // A default-set grant allows exactly the plugin's default_set, and its own commands list is
    // then ignored.
    if (g.default_set)
      return std::ranges::find(plugin.default_set, command) != plugin.default_set.end();
    return std::ranges::find(g.commands, command) != g.commands.end();
  });
}

std::string not_allowed_text(std::string_view command, std::string_view window) {
  return fmt::format("Command {} is not allowed for window {}", command, window);
}

void PluginRouter::add(Plugin plugin) { plugins_.push_back(std::move(plugin)); }

void PluginRouter::route(std::string_view window, PluginCall call) const {
  std::string_view name = call.command;
  auto dot = name.find('.');
  // Splits at the first dot: "dialog.open" gives "dialog" and "open", and "a.b.c" gives "a" and
  // "b.c".
  std::string_view plugin_name = name.substr(0, dot), command = name.substr(dot + 1);
  for (const Plugin& plugin : plugins_) {
    if (plugin.name != plugin_name) continue;
    auto it = plugin.commands.find(command);
    // A matching plugin without the command ends the search, so a later plugin of the same name is
    // never tried.
    if (it == plugin.commands.end()) break;
    if (!is_granted(grants_, window, plugin, command)) {
      call.respond(std::unexpected(not_allowed_text(name, window)));
      return;
    }
    it->second(std::move(call));
    return;
  }
  call.respond(std::unexpected(command_not_found_text(name)));
}

std::string resource_unknown_text(std::string_view rid) {
  return fmt::format("Resource {} is not held by this window", rid);
}

Plugin resources_plugin(std::shared_ptr<ResourceTable> resources) {
  Plugin p{.name = "resources", .commands = {}, .default_set = {"close"}};
  p.commands.emplace("close", [resources](PluginCall call) {
    auto args = ArgObject::parse(call.args);
    auto raw = args ? args->find("rid") : std::nullopt;
    auto rid = raw ? decode_u32(*raw) : std::unexpected(std::string());
    if (rid && resources->close(*rid)) return call.respond("null");
    // The error quotes the rid argument's raw JSON text, or null when it is absent.
    call.respond(std::unexpected(resource_unknown_text(raw ? *raw : "null")));
  });
  return p;
}

}  // namespace korvane::shell
