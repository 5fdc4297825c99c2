// A fresh folder under the system's temporary folder, removed with everything in it at the end
// of the test; a scoped environment variable that restores the old value; and a scoped limit on
// the size of files this process writes, which makes a write fail half-way the way a full disk
// does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korvane::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class ScopedVariable {
 public:
  // Sets `name` to `value`, or unsets it when there is none.
  ScopedVariable(std::string name, std::optional<std::string> value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class ScopedFileSizeLimit {
 public:
  // Writes beyond `bytes` fail with EFBIG instead of raising SIGXFSZ.
  explicit ScopedFileSizeLimit(std::size_t bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  std::size_t old_soft_;
  void (*old_handler_)(int);
};

}  // namespace korvane::testing
