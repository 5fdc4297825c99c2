// Process control for the page: restart (after an update) starts the program file again with
// the same arguments and ends this process with exit code 0.
#include "shell/plugins.hpp"

#include "lib/json_args.hpp"

#include <fmt/format.h>
#include <glib.h>

#include <cstdlib>

namespace korvane::shell {

std::filesystem::path running_program() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

Plugin process_plugin(std::filesystem::path program, std::vector<std::string> argv) {
  Plugin p{.name = "process", .commands = {}, .default_set = {"exit", "restart"}};
  // The path read at start-up, not /proc/self/exe now: once an update has been renamed over
  // the program file, that link names the old, deleted file (" (deleted)").
  p.commands.emplace("restart", [program = program.string(), argv](PluginCall call) {
    std::vector<gchar*> args{const_cast<gchar*>(program.c_str())};
    for (const std::string& a : argv) args.push_back(const_cast<gchar*>(a.c_str()));
    args.push_back(nullptr);
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_FILE_AND_ARGV_ZERO, nullptr, nullptr,
                       nullptr, &error)) {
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
