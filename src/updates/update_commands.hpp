// The update policy commands, both inline: updates_get_policy, updates_set_policy.
#pragma once

#include "lib/dispatcher.hpp"

namespace korvane {

Reply updates_get_policy(Call& call);
Reply updates_set_policy(Call& call);

}  // namespace korvane
