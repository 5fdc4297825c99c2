/*
 * Command handlers for the update policy and the offline bundle check. Each reads its arguments
 * from the call, returns the first argument or step error unchanged, and replies with JSON.
 */
#include "updates/update_commands.hpp"

#include "updates/offline_bundle.hpp"
#include "updates/update_policy_store.hpp"
#include "updates/update_state.hpp"

namespace korvane {

Reply updates_get_policy(Call&) { return update_policy_json(load_update_policy()); }

Reply updates_set_policy(Call& call) {
  auto policy = call.arg_with("policy", &parse_update_policy);
  if (!policy) return std::unexpected(policy.error());
  // The policy is saved before the in-memory copy changes, so a failed save leaves both the file
  // and the running state as they were.
  if (auto saved = save_update_policy(*policy); !saved) return std::unexpected(saved.error());
  // A poisoned lock only means an earlier holder failed; the saved file already holds the
  // policy, so the command still succeeds.
  if (auto current = call.state<UpdateState>().current_policy.lock()) **current = *policy;
  return update_policy_json(*policy);
}

Reply updates_verify_offline_bundle(Call& call) {
  auto installer = call.arg<std::string>("installerPath");
  if (!installer) return std::unexpected(installer.error());
  auto signature = call.arg<std::string>("sigPath");
  if (!signature) return std::unexpected(signature.error());
  auto pubkey = call.arg<std::optional<std::string>>("expectedPubkeyStr");
  if (!pubkey) return std::unexpected(pubkey.error());
  // The optional key goes through as given; an empty one makes the check use the configured key.
  auto result = verify_offline_bundle(*installer, *signature, *pubkey);
  if (!result) return std::unexpected(result.error());
  return offline_bundle_result_json(*result);
}

}  // namespace korvane
