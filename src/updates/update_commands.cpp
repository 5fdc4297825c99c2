#include "updates/update_commands.hpp"

#include "updates/update_policy_store.hpp"
#include "updates/update_state.hpp"

namespace korvane {

Reply updates_get_policy(Call&) { return update_policy_json(load_update_policy()); }

Reply updates_set_policy(Call& call) {
  auto policy = call.arg_with("policy", &parse_update_policy);
  if (!policy) return std::unexpected(policy.error());
  if (auto saved = save_update_policy(*policy); !saved) return std::unexpected(saved.error());
  // A poisoned lock only means an earlier holder failed; the saved file already holds the
  // policy, so the command still succeeds.
  if (auto current = call.state<UpdateState>().current_policy.lock()) **current = *policy;
  return update_policy_json(*policy);
}

}  // namespace korvane
