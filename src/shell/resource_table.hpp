// Resources the shell holds for the page (a found update, until it is installed or released):
// the page refers to each by a numeric id and releases it with `resources.close`.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace korvane::shell {

class ResourceTable {
 public:
  // Any thread.
  template <class T>
  std::uint32_t add(std::shared_ptr<T> resource) {
    std::lock_guard lock(mutex_);
    std::uint32_t rid = next_++;
    resources_.emplace(rid, std::move(resource));
    return rid;
  }
  // None when the id is unknown or names a resource of another kind.
  template <class T>
  std::shared_ptr<T> get(std::uint32_t rid) const {
    std::lock_guard lock(mutex_);
    auto it = resources_.find(rid);
    if (it == resources_.end()) return nullptr;
    const auto* held = std::any_cast<std::shared_ptr<T>>(&it->second);
    return held ? *held : nullptr;
  }
  // False when the id is unknown.
  bool close(std::uint32_t rid) {
    std::lock_guard lock(mutex_);
    return resources_.erase(rid) > 0;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::uint32_t, std::any> resources_;
  std::uint32_t next_ = 1;
};

}  // namespace korvane::shell
