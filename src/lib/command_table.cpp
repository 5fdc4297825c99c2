/*
 * Lists every command the dispatcher can route, by name. Each body is a plain function pointer,
 * and the variant takes InlineBody or AsyncBody from the pointer's type, so the function's
 * declared signature alone decides whether the command runs inline or as a task.
 */
#include "dwarf/dwarf_commands.hpp"
#include "file_watch/file_watch_commands.hpp"
#include "lib/dispatcher.hpp"
#include "protocol/commands.hpp"
#include "protocol/stream_commands.hpp"
#include "rpc/rpc_call.hpp"
#include "serial/serial_commands.hpp"
#include "tcp/tcp_commands.hpp"
#include "updates/update_commands.hpp"

#include <array>

namespace korvane {

std::span<const CommandRow> command_table() {
  // Built once on first call, with thread-safe static initialisation, so the returned span stays
  // valid for the program's life. Every name must stay within 11 to 30 characters, since
  // find_command rejects others before comparing: "tcp_connect" and
  // "dwarf_resolve_return_addresses" sit at those bounds.
  static const std::array rows = {
      CommandRow{"parse_dump_bytes", &parse_dump_bytes},
      CommandRow{"parse_stream_bytes", &parse_stream_bytes},
      CommandRow{"dwarf_load_elf", &dwarf_load_elf},
      CommandRow{"dwarf_resolve_return_addresses", &dwarf_resolve_return_addresses},
      CommandRow{"serial_list_ports", &serial_list_ports},
      CommandRow{"serial_connect", &serial_connect},
      CommandRow{"serial_disconnect", &serial_disconnect},
      CommandRow{"serial_capture", &serial_capture},
      CommandRow{"serial_target_command", &serial_target_command},
      CommandRow{"tcp_connect", &tcp_connect},
      CommandRow{"tcp_disconnect", &tcp_disconnect},
      CommandRow{"tcp_capture", &tcp_capture},
      CommandRow{"tcp_target_command", &tcp_target_command},
      CommandRow{"select_watch_file", &select_watch_file},
      CommandRow{"read_watch_file", &read_watch_file},
      CommandRow{"release_watch_file", &release_watch_file},
      CommandRow{"target_rpc_call", &target_rpc_call},
      CommandRow{"updates_get_policy", &updates_get_policy},
      CommandRow{"updates_set_policy", &updates_set_policy},
      CommandRow{"updates_verify_offline_bundle", &updates_verify_offline_bundle},
  };
  return rows;
}

}  // namespace korvane
