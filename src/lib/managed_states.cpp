#include "lib/managed_states.hpp"

namespace korvane {

void register_managed_states(StateRegistry& /*registry*/) {}

}  // namespace korvane
