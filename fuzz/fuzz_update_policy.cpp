// libFuzzer target: the update policy reader, over the policy file a user or an organisation
// edits by hand. What it accepts must keep its limits and survive being written and read back
// in both of its forms.
#include "updates/update_policy.hpp"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto policy = korvane::parse_update_policy(text);
  if (!policy) return 0;
  if (policy->channel.size() > korvane::kMaxChannelBytes) __builtin_trap();
  if (const auto& endpoint = policy->custom_endpoint) {
    if (endpoint->size() <= 8) __builtin_trap();
    for (std::size_t i = 0; i < 8; ++i) {
      if (std::tolower(static_cast<unsigned char>((*endpoint)[i])) != "https://"[i])
        __builtin_trap();
    }
  }
  auto from_file = korvane::parse_update_policy(korvane::update_policy_file_text(*policy));
  auto from_value = korvane::parse_update_policy(korvane::update_policy_json(*policy));
  if (!from_file || *from_file != *policy || !from_value || *from_value != *policy) {
    __builtin_trap();
  }
  return 0;
}
