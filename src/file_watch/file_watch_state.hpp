// FileWatchState: the files chosen for watching, each under a numeric id, and the dialog that
// chooses them.
#pragma once

#include "file_watch/file_picker.hpp"
#include "file_watch/watched_file_kind.hpp"
#include "lib/guarded.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace korvane {

struct WatchRegistration {
  // As the dialog gave it, so a name without a text form still opens.
  std::filesystem::path path;
  WatchedFileKind kind;
};

struct WatchRegistry {
  std::map<std::uint64_t, WatchRegistration> files;
  std::uint64_t next_id = 0;  // the first id handed out is 1; ids are never reused

  std::uint64_t add(WatchRegistration registration) {
    files.emplace(++next_id, std::move(registration));
    return next_id;
  }
};

class FileWatchState {
 public:
  Guarded<WatchRegistry>& registry() { return registry_; }

  // The shell installs its dialog at start-up; without one, selecting fails with
  // `kNoFilePickerText`.
  void use_picker(std::shared_ptr<FilePicker> picker) {
    std::lock_guard lock(picker_mutex_);
    picker_ = std::move(picker);
  }
  std::shared_ptr<FilePicker> picker() const {
    std::lock_guard lock(picker_mutex_);
    return picker_;
  }

 private:
  Guarded<WatchRegistry> registry_;
  mutable std::mutex picker_mutex_;
  std::shared_ptr<FilePicker> picker_;
};

inline constexpr std::string_view kWatchPoisonedText = "poisoned lock: another task failed inside";
inline constexpr std::string_view kNoFilePickerText =
    "No file dialog is available in this process.";

}  // namespace korvane
