// The managed state of updates: the policy last saved by this process. The file and the
// environment stay the source of truth for reads.
#pragma once

#include "lib/guarded.hpp"
#include "updates/update_policy.hpp"

namespace korvane {

struct UpdateState {
  Guarded<UpdatePolicy> current_policy;
};

}  // namespace korvane
