#include "lib/text_index.hpp"

#include <algorithm>
#include <bit>
#include <functional>

namespace korvane {
namespace {

// At most half the slots are taken: probes stay short.
std::size_t slots_for(std::size_t texts) {
  return std::bit_ceil(std::max<std::size_t>(16, 2 * texts));
}

}  // namespace

void TextIndex::regrow(std::size_t slots) {
  std::vector<std::uint64_t> old(slots, 0);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint64_t slot : old) {
    if (slot == 0) continue;
    std::size_t at = (slot >> 32) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

std::uint32_t TextIndex::intern(std::string_view text) {
  if (std::size_t slots = slots_for(size() + 1); slots > slots_.size()) regrow(slots);
  const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint64_t slot = slots_[at];
    if (slot == 0) {
      const auto number = static_cast<std::uint32_t>(size());
      slots_[at] = std::uint64_t{hash} << 32 | (std::uint64_t{number} + 1);
      chars_.append(text);
      starts_.push_back(chars_.size());
      return number;
    }
    if (slot >> 32 == hash) {
      const auto number = static_cast<std::uint32_t>(slot - 1);
      if (this->text(number) == text) return number;
    }
  }
}

}  // namespace korvane
