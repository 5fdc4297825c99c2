// Process control for the page: restart (after an update) starts this executable again with
// the same arguments and ends this process with exit code 0.
#include "shell/plugins.hpp"

#include "lib/json_args.hpp"

#include <fmt/format.h>
#include <glib.h>

#include <cstdlib>

namespace korvane::shell {

Plugin process_plugin(std::vector<std::string> argv) {
  Plugin p{.name = "process", .commands = {}, .default_set = {"exit", "restart"}};
  p.commands.emplace("restart", [argv](PluginCall call) {
    // The executable's path as it is now, so that a replaced binary is the one started.
    gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
    std::vector<gchar*> args{exe};
    for (const std::string& a : argv) args.push_back(const_cast<gchar*>(a.c_str()));
    args.push_back(nullptr);
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_FILE_AND_ARGV_ZERO, nullptr, nullptr,
                       nullptr, &error)) {
      g_free(exe);
      call.respond(std::unexpected(fmt::format("Cannot restart: {}", error->message)));
      g_error_free(error);
      return;
    }
    std::exit(0);
  });
  p.commands.emplace("exit", [](PluginCall call) {
    auto args = ArgObject::parse(call.args);
    auto code = args ? args->find("code") : std::nullopt;
    auto value = code ? decode_u32(*code) : std::expected<std::uint32_t, std::string>(0);
    std::exit(value ? static_cast<int>(*value) : 0);
  });
  return p;
}

}  // namespace korvane::shell
