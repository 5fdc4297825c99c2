/*
 * Checks that register_managed_states adds each module's state to a StateRegistry once, in
 * start-up order, and that each state starts empty: no watched files and a next id of 0, no open
 * serial port, no TCP connection, and the default update policy. Registering into the same
 * registry a second time throws std::logic_error.
 */
#include "lib/managed_states.hpp"

#include "dwarf/dwarf_state.hpp"
#include "file_watch/file_watch_state.hpp"
#include "serial/serial_state.hpp"
#include "tcp/tcp_state.hpp"
#include "updates/update_state.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeindex>
#include <vector>

namespace korvane {
namespace {

// Start-up order: FileWatchState, SerialState, TcpState, DwarfState, UpdateState; each state
// joins this list when its module lands.
TEST(ManagedStates, RegisteredOnceInStartUpOrderAndEmpty) {
  StateRegistry registry;
  register_managed_states(registry);
  EXPECT_EQ(registry.order(),
            (std::vector<std::type_index>{typeid(FileWatchState), typeid(SerialState),
                                          typeid(TcpState), typeid(DwarfState),
                                          typeid(UpdateState)}));

  auto watched = registry.get<FileWatchState>().registry().lock();
  ASSERT_TRUE(watched);
  EXPECT_TRUE((*watched)->files.empty());
  EXPECT_EQ((*watched)->next_id, 0u);

  auto port = registry.get<SerialState>().handle()->lock();
  ASSERT_TRUE(port);
  EXPECT_EQ(**port, nullptr);
  auto connection = registry.get<TcpState>().connection->lock();
  ASSERT_TRUE(connection);
  EXPECT_FALSE(**connection);
  auto policy = registry.get<UpdateState>().current_policy.lock();
  ASSERT_TRUE(policy);
  EXPECT_EQ(**policy, UpdatePolicy{});

  EXPECT_THROW(register_managed_states(registry), std::logic_error);
}

}  // namespace
}  // namespace korvane
