/*
 * Creates one shared instance of each managed state type and registers it, so the registry's order
 * list follows the sequence of these calls.
 */
#include "lib/managed_states.hpp"

#include "dwarf/dwarf_state.hpp"
#include "file_watch/file_watch_state.hpp"
#include "serial/serial_state.hpp"
#include "tcp/tcp_state.hpp"
#include "updates/update_state.hpp"

#include <memory>

namespace korvane {

// Start-up order: FileWatchState, SerialState, TcpState, DwarfState, UpdateState.
void register_managed_states(StateRegistry& registry) {
  // Each type may appear once; registering the same type a second time throws std::logic_error.
  registry.manage(std::make_shared<FileWatchState>());
  registry.manage(std::make_shared<SerialState>());
  registry.manage(std::make_shared<TcpState>());
  registry.manage(std::make_shared<DwarfState>());
  registry.manage(std::make_shared<UpdateState>());
}

}  // namespace korvane
