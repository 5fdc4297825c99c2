#include "updates/app_data_folder.hpp"

#include <cstdlib>

namespace korvane {
namespace {

// A variable's value as an absolute path; relative values are not trusted, since they would
// move with the current directory.
std::optional<std::filesystem::path> absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value != '/') return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace

std::optional<std::filesystem::path> roaming_app_data_folder() {
  if (auto config = absolute_variable("XDG_CONFIG_HOME")) return config;
  if (auto home = absolute_variable("HOME")) return *home / ".config";
  return std::nullopt;
}

}  // namespace korvane
