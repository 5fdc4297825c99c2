// The managed state every command may need, registered in start-up order.
#pragma once

#include "lib/state_registry.hpp"

namespace korvane {

void register_managed_states(StateRegistry& registry);

}  // namespace korvane
