// Managed state: one shared entry per type, registered once at start-up and handed to command
// bodies on request.
#pragma once

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace korvane {

class StateRegistry {
 public:
  // Registering a type twice is a programming error.
  template <class T>
  void manage(std::shared_ptr<T> value) {
    auto [it, inserted] = entries_.emplace(std::type_index(typeid(T)), value);
    if (!inserted) throw std::logic_error("state registered twice");
    order_.push_back(std::type_index(typeid(T)));
  }

  template <class T>
  T& get() const {
    auto it = entries_.find(std::type_index(typeid(T)));
    if (it == entries_.end()) throw std::logic_error("state not registered");
    return *static_cast<T*>(it->second.get());
  }

  template <class T>
  bool has() const {
    return entries_.contains(std::type_index(typeid(T)));
  }

  const std::vector<std::type_index>& order() const { return order_; }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
  std::vector<std::type_index> order_;
};

}  // namespace korvane
