// The update policy: whether and how the application looks for updates, its JSON forms (the
// policy file's text, the command value) and the overrides an organisation sets through the
// environment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

enum class UpdateMode { Manual, Auto, Off };

// The channel is a short name shown in the update dialog.
inline constexpr std::size_t kMaxChannelBytes = 64;

struct UpdatePolicy {
  UpdateMode mode = UpdateMode::Manual;
  std::string channel = "stable";
  std::optional<std::string> custom_endpoint;
  std::optional<std::uint64_t> last_check_epoch;

  bool operator==(const UpdatePolicy&) const = default;
};

// Reads a policy from JSON text: an object (keys matched exactly, unknown keys ignored, a key
// given twice refused, `mode` and `channel` required) or an array of the four values in order.
// The channel holds at most kMaxChannelBytes; a custom endpoint must be an https:// URL.
// The failure is the reader's description.
std::expected<UpdatePolicy, std::string> parse_update_policy(std::string_view json);

// The policy file's text: one member per line, indented by two spaces, no final line feed.
std::string update_policy_file_text(const UpdatePolicy& policy);

// The policy as a compact JSON object, the commands' value.
std::string update_policy_json(const UpdatePolicy& policy);

// Applies the organisation's overrides: `mode_text` sets the mode when, trimmed and
// lower-cased, it names one; `endpoint_text` replaces the custom endpoint when, trimmed, it is an
// https:// URL.
// Either is none when its variable is unset or not valid text.
UpdatePolicy apply_policy_overrides(UpdatePolicy policy, std::optional<std::string_view> mode_text,
                                    std::optional<std::string_view> endpoint_text);

}  // namespace korvane
