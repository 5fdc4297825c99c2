// Where the update policy lives and how it is read and written: the user's policy file, then
// the organisation's environment overrides.
#pragma once

#include "updates/update_policy.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace korvane {

inline constexpr const char* kUpdatesModeVariable = "QUENMARK_UPDATES";
inline constexpr const char* kUpdateEndpointVariable = "QUENMARK_UPDATE_ENDPOINT";

// "update_policy.json" in the application's per-user folder, or in the current directory
// when the platform has no such folder.
std::filesystem::path update_policy_path();

// The effective policy: the file's policy when the whole file is valid (the default
// otherwise), with the environment overrides applied. Never writes the file.
UpdatePolicy load_update_policy();

// Replaces the policy file as a whole (a failed write keeps the old file), creating its
// folder; the failure is the system's description.
std::expected<void, std::string> save_update_policy(const UpdatePolicy& policy);

}  // namespace korvane
