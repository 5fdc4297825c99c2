// The platform's file-open dialog, behind an interface so that tests can answer it.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

struct FileFilter {
  std::string_view name;
  std::span<const std::string_view> extensions;  // without the dot
};

// The chosen local file; none when the user cancelled; or the dialog layer's error text (for
// example when the chosen entry is not a local file).
using PickedFile = std::expected<std::optional<std::filesystem::path>, std::string>;

class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // Asks for one existing file with `filter` as the only filter, and blocks until the user
  // chooses or cancels. Called on a blocking-pool thread.
  virtual PickedFile pick_existing_file(const FileFilter& filter) = 0;
};

// Answers every dialog with one path without showing anything: for driving the window from
// WebDriver, which cannot reach a native dialog.
class FixedFilePicker : public FilePicker {
 public:
  explicit FixedFilePicker(std::filesystem::path answer) : answer_(std::move(answer)) {}
  PickedFile pick_existing_file(const FileFilter&) override { return answer_; }

 private:
  std::filesystem::path answer_;
};

}  // namespace korvane
