#include "updates/update_policy_store.hpp"

#include "lib/bounded_file.hpp"
#include "lib/utf8.hpp"
#include "shell/app_config.hpp"
#include "updates/app_data_folder.hpp"
#include "updates/replace_file.hpp"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace korvane {
namespace {

constexpr const char* kPolicyFileName = "update_policy.json";
// The policy's text is a few hundred bytes; anything far larger is not a policy file.
constexpr std::size_t kMaxPolicyFileBytes = 64 * 1024;

// A variable's value, or none when it is unset or not valid UTF-8.
std::optional<std::string_view> environment_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

std::filesystem::path update_policy_path() {
  auto folder = roaming_app_data_folder();
  if (!folder) return kPolicyFileName;
  return *folder / shell::app_config().identity.identifier / kPolicyFileName;
}

UpdatePolicy load_update_policy() {
  UpdatePolicy policy;
  if (auto bytes = read_bounded_file(update_policy_path(), kMaxPolicyFileBytes)) {
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (auto stored = parse_update_policy(text)) policy = std::move(*stored);
  }
  return apply_policy_overrides(std::move(policy), environment_text(kUpdatesModeVariable),
                                environment_text(kUpdateEndpointVariable));
}

std::expected<void, std::string> save_update_policy(const UpdatePolicy& policy) {
  std::filesystem::path path = update_policy_path();
  std::error_code ignored;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  // Replaced, never rewritten in place: a write cut short (full disk, crash) would leave a
  // damaged file, which then reads as the default policy without a word.
  std::string text = update_policy_file_text(policy);
  return replace_file(path, text);
}

}  // namespace korvane
