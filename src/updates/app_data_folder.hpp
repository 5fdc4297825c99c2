// The platform's per-user folder for application data that follows the user between machines
// (the roaming application-data folder on Windows, the configuration folder on Linux).
#pragma once

#include <filesystem>
#include <optional>

namespace korvane {

// None when the platform cannot say where that folder is.
std::optional<std::filesystem::path> roaming_app_data_folder();

}  // namespace korvane
