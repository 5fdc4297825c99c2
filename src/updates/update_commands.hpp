// The update commands, all inline: updates_get_policy, updates_set_policy,
// updates_verify_offline_bundle.
#pragma once

#include "lib/dispatcher.hpp"

namespace korvane {

Reply updates_get_policy(Call& call);
Reply updates_set_policy(Call& call);
Reply updates_verify_offline_bundle(Call& call);

}  // namespace korvane
