// The content security policy header the asset protocol sends with every page it serves.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace korvane::shell {

// Adds the build's script hashes to `policy`. The hashes go into `script-src`, created from
// `default-src` when the policy has none, so that only scripts change: a hash in a source list
// switches off 'unsafe-inline' there, and inline styles must stay allowed.
std::string policy_with_script_hashes(std::string_view policy,
                                      std::span<const std::string_view> hashes);

}  // namespace korvane::shell
