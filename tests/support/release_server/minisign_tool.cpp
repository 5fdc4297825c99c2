/*
 * Drives the minisign command-line tool to make key pairs and signatures under the tool's folder.
 * The file also has small text helpers for base64, line endings and whole-file reads and writes,
 * which tests use to build keys and signatures.
 */
#include "release_server/minisign_tool.hpp"

#include <openssl/evp.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korvane::testing {
namespace {

// Output is discarded and input comes from /dev/null. Any nonzero exit status throws with the
// command text.
void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1 </dev/null").c_str()) != 0)
    throw std::runtime_error("failed: " + command);
}

}  // namespace

std::string MinisignTool::generate(const std::string& name) const {
  run("minisign -G -W -p '" + (folder_ / (name + ".pub")).string() + "' -s '" +
      (folder_ / (name + ".key")).string() + "'");
  std::string file = public_key_file(name);
  // Takes the line after the first line feed, cut to 56 characters.
  return file.substr(file.find('\n') + 1, 56);
}

std::string MinisignTool::public_key_file(const std::string& name) const {
  return read_file_text(folder_ / (name + ".pub"));
}

void MinisignTool::sign(const std::string& key, const std::filesystem::path& file,
                        const std::filesystem::path& signature, bool legacy) const {
  // The -l flag selects the legacy signature form; otherwise minisign makes its default pre-hashed
  // signature.
  run(std::string("minisign -S ") + (legacy ? "-l " : "") + "-s '" +
      (folder_ / (key + ".key")).string() + "' -m '" + file.string() + "' -x '" +
      signature.string() + "' -t 'release 1.0.1'");
}

std::string base64(const std::string& bytes) {
  // EVP_EncodeBlock writes 4 characters per 3 input bytes, rounded up, plus a terminating NUL. For
  // 5 bytes the buffer is 9 characters, n is 8, and the resize drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string with_crlf(const std::string& text) {
  std::string out;
  // "a\nb" becomes "a\r\nb"; a carriage return already in the text is kept, so "\r\n" becomes
  // "\r\r\n".
  for (char c : text) c == '\n' ? out += "\r\n" : out += c;
  return out;
}

std::string read_file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace korvane::testing
