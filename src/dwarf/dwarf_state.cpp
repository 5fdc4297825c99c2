/*
 * Keeps images in a deque ordered from least to most recently used. Inserting pushes to the back
 * and evicts from the front, and each successful lookup moves its entry to the back.
 */
#include "dwarf/dwarf_state.hpp"

#include <algorithm>

namespace korvane {

std::uint64_t ElfImageCache::insert(ElfImage image) {
  std::uint64_t handle = ++next_handle_;
  images_.push_back({handle, std::move(image)});
  while (images_.size() > kCapacity) images_.pop_front();
  return handle;
}

ElfImage ElfImageCache::lookup(std::uint64_t handle) {
  auto it = std::find_if(images_.begin(), images_.end(),
                         [&](const Entry& e) { return e.handle == handle; });
  if (it == images_.end()) return nullptr;
  // The entry is moved out before the erase, so the shared image stays alive while the deque
  // changes.
  Entry entry = std::move(*it);
  images_.erase(it);
  images_.push_back(std::move(entry));
  return images_.back().image;
}

}  // namespace korvane
