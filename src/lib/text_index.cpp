/*
 * Open addressing with linear probing over a power-of-two slot array. Each slot packs a 32-bit
 * hash with number + 1, and texts are appended to one character buffer indexed by starts_. intern
 * reserves first so probing always finds an empty slot.
 */
#include "lib/text_index.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>

namespace korvane {
namespace {

std::uint32_t hash_of(std::string_view text) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
}

}  // namespace

void TextIndex::reserve(std::size_t more) {
  // At most half the slots are taken: probes stay short.
  std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, 2 * (size() + more)));
  if (slots <= slots_.size()) return;
  std::vector<std::uint64_t> old(slots, 0);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint64_t slot : old) {
    if (slot == 0) continue;
    // Rehashing uses the hash stored in the slot's high half, so texts are not read again and
    // their numbers stay the same.
    std::size_t at = (slot >> 32) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

std::uint32_t TextIndex::find_or_add(std::string_view text, std::uint32_t hash) {
  const std::size_t mask = slots_.size() - 1;
  // The loop ends only because reserve keeps at least half the slots empty.
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint64_t slot = slots_[at];
    if (slot == 0) {
      const auto number = static_cast<std::uint32_t>(size());
      // Storing number + 1 keeps the slot non-zero even for text number 0.
      slots_[at] = std::uint64_t{hash} << 32 | (std::uint64_t{number} + 1);
      chars_.append(text);
      starts_.push_back(chars_.size());
      return number;
    }
    // Equal hashes are only a hint; the characters are compared before a number is reused.
    if (slot >> 32 == hash) {
      const auto number = static_cast<std::uint32_t>(slot - 1);
      // Compared here rather than by a library call, which costs more than a name's characters.
      std::string_view held = this->text(number);
      bool same = held.size() == text.size();
      for (std::size_t i = 0; same && i < held.size(); ++i) same = held[i] == text[i];
      if (same) return number;
    }
  }
}

void TextIndex::intern(std::span<const std::string_view> texts, std::uint32_t* numbers) {
  reserve(texts.size());
  const std::size_t mask = slots_.size() - 1;
  std::array<std::uint32_t, kAhead> hashes;
  auto ask = [&](std::size_t i) {
    hashes[i % kAhead] = hash_of(texts[i]);
    __builtin_prefetch(&slots_[hashes[i % kAhead] & mask]);
  };
  // Fills the first window. In the loop, the hash for i is read before ask(i + kAhead) overwrites
  // the same ring entry.
  for (std::size_t i = 0; i < std::min(kAhead, texts.size()); ++i) ask(i);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::uint32_t hash = hashes[i % kAhead];
    if (i + kAhead < texts.size()) ask(i + kAhead);
    numbers[i] = find_or_add(texts[i], hash);
  }
}

}  // namespace korvane
