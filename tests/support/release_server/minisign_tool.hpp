// Key pairs and detached signatures made by the minisign command-line tool (no passwords), so
// that the program's own verifier is checked against an independent signer.
#pragma once

#include <filesystem>
#include <string>

namespace korvane::testing {

class MinisignTool {
 public:
  // Keys live in `folder` as <name>.pub and <name>.key.
  explicit MinisignTool(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Generates key pair `name`; returns the bare base64 public key.
  std::string generate(const std::string& name) const;
  // The text of key pair `name`'s public-key file.
  std::string public_key_file(const std::string& name) const;
  // Signs `file` into `signature`: pre-hashed, or legacy when `legacy`.
  void sign(const std::string& key, const std::filesystem::path& file,
            const std::filesystem::path& signature, bool legacy = false) const;

 private:
  std::filesystem::path folder_;
};

std::string base64(const std::string& bytes);
// The text with each line feed turned into carriage return and line feed.
std::string with_crlf(const std::string& text);
std::string read_file_text(const std::filesystem::path& path);
void write_file_text(const std::filesystem::path& path, const std::string& text);

}  // namespace korvane::testing
