/*
 * Tests the updates_verify_offline_bundle command end to end. The fixture makes key pairs and
 * minisign signatures in its own temporary folder with the minisign tool. It then sends the
 * installer path, signature path and expected key as JSON through a command host. The success test
 * checks that prehashed, legacy and CRLF-converted signatures all verify against a key given as
 * bare text, padded text or the whole key file. The failure table expects exact error texts, which
 * fix the order of checks: the key first, then the installer read, the signature read, the
 * signature format, and verification last.
 */
#include "updates/offline_bundle.hpp"
#include "harness/command_host.hpp"
#include "lib/json_writer.hpp"
#include "release_server/minisign_tool.hpp"
#include "shell/app_config.hpp"
#include "temp_folder.hpp"
#include "updates/minisign.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <sstream>

namespace korvane {
namespace {

using testing::CommandHost;
using testing::read_file_text;
using testing::TempFolder;
using testing::write_file_text;

// Reply text on success. verified() fills %zu with the installer's size in bytes, so this must
// match the command's reply byte for byte.
constexpr const char* kVerified =
    R"({"valid":true,"installer_bytes":%zu,"message":"Offline update bundle signature verified successfully."})";

// Key pairs and signatures made by the minisign command-line tool, without passwords.
class OfflineBundle : public ::testing::Test {
 protected:
  // Every name handed to the helpers below is relative to the fixture's temporary folder.
  std::filesystem::path at(const std::string& name) const { return dir_.path() / name; }

  // Generates key pair `name`; returns the bare base64 public key.
  std::string generate(const std::string& name) { return minisign_.generate(name); }
  // Signs `file` with key pair `key` and writes `signature`. `legacy` selects the legacy signature
  // form instead of the prehashed one, and the success test expects the two outputs to differ.
  void sign(const std::string& key, const std::string& file, const std::string& signature,
            bool legacy) {
    minisign_.sign(key, at(file), at(signature), legacy);
  }
  // key_json is inserted as raw JSON. Callers pass a string from quoted() or json_string(), or the
  // literal null, which makes the command use its built-in key.
  Reply verify(const std::string& installer, const std::string& signature,
               const std::string& key_json) {
    std::string args = R"({"installerPath":")" + at(installer).string() + R"(","sigPath":")" +
                       at(signature).string() + R"(","expectedPubkeyStr":)" + key_json + "}";
    return host_.call("updates_verify_offline_bundle", args).reply;
  }
  static std::string quoted(const std::string& text) { return "\"" + text + "\""; }
  // The 256-byte buffer holds the fixed message plus all the digits a size_t can have.
  static std::string verified(std::size_t bytes) {
    char text[256];
    std::snprintf(text, sizeof text, kVerified, bytes);
    return text;
  }

  TempFolder dir_;
  // Members are initialised in declaration order, so dir_ exists before minisign_ is built from
  // its path.
  testing::MinisignTool minisign_{dir_.path()};
  CommandHost host_;
};

TEST_F(OfflineBundle, PrehashedAndLegacySignaturesOfTheSameFileVerify) {
  std::string key = generate("maker");
  // 100000 'x' bytes plus the 9 bytes of "installer" give the 100009 bytes the reply must report.
  write_file_text(at("setup.exe"), std::string(100000, 'x') + "installer");
  // A zero-length installer must still verify, with installer_bytes 0.
  write_file_text(at("empty.exe"), "");
  sign("maker", "setup.exe", "setup.ED.minisig", false);
  sign("maker", "setup.exe", "setup.Ed.minisig", true);
  sign("maker", "empty.exe", "empty.minisig", false);
  // Guards the test itself: if both signature kinds came out equal, only one verification path
  // would be exercised.
  ASSERT_NE(read_file_text(at("setup.ED.minisig")), read_file_text(at("setup.Ed.minisig")));
  // The same signature after a trip through a Windows editor or a text-mode copy.
  write_file_text(at("setup.crlf.minisig"),
                  testing::with_crlf(read_file_text(at("setup.ED.minisig"))));

  const std::string key_file_text = read_file_text(at("maker.pub"));
  // The key is tried as bare text, wrapped in whitespace, and as the whole key file. Each form is
  // combined with each of the three signatures, for nine calls in all.
  for (const std::string& key_json :
       {quoted(key), json_string(" " + key + "\n"), json_string(key_file_text)}) {
    for (const char* signature : {"setup.ED.minisig", "setup.Ed.minisig", "setup.crlf.minisig"}) {
      auto reply = verify("setup.exe", signature, key_json);
      ASSERT_TRUE(reply) << signature << ": " << reply.error();
      EXPECT_EQ(*reply, verified(100009));
    }
  }
  auto empty = verify("empty.exe", "empty.minisig", quoted(key));
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ(*empty, verified(0));
}

TEST_F(OfflineBundle, EveryFailureNamesItsStepInOrder) {
  std::string key = generate("maker");
  std::string other = generate("other");
  write_file_text(at("setup.exe"), "installer bytes");
  sign("maker", "setup.exe", "setup.minisig", false);
  sign("other", "setup.exe", "other.minisig", false);
  // Differs from setup.exe in its last byte, so setup.minisig must fail against it at the
  // verification step.
  write_file_text(at("tampered.exe"), "installer bytez");
  std::string good = read_file_text(at("setup.minisig"));
  // Splits the good signature into its lines. The files below are rebuilt from lines[0] to
  // lines[3], so the tool's output must have at least four lines.
  auto lines = [&] {
    std::vector<std::string> out;
    std::istringstream in(good);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }();
  write_file_text(at("empty.minisig"), "");
  // One byte over kMaxSignatureBytes. The expected error quotes the limit as 65536 bytes.
  write_file_text(at("huge.minisig"), std::string(kMaxSignatureBytes + 1, '#'));
  // FIFOs that no process writes to. Opening one for reading would block, so the command must
  // reject them by file type before reading.
  ASSERT_EQ(::mkfifo(at("pipe.minisig").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(at("pipe.exe").c_str(), 0600), 0);
  // Only the first line, so the signature line and everything after it are missing.
  write_file_text(at("comment.minisig"), lines[0] + "\n");
  // The second line is cut to 60 characters and the other lines are kept, so the file fails on
  // encoding rather than on line count.
  write_file_text(at("short.minisig"), lines[0] + "\n" + lines[1].substr(0, 60) + "\n" + lines[2] +
                                           "\n" + lines[3] + "\n");
  // A lone 0xE9 byte is not valid UTF-8, so the read fails before any parsing.
  write_file_text(at("latin1.minisig"), good + "\xE9\n");
  // The third line is replaced. The expected error is a verification failure, not a format error,
  // so the signature covers this comment line.
  write_file_text(
      at("forged-comment.minisig"),
      lines[0] + "\n" + lines[1] + "\n" + "trusted comment: bundle 9.9.9\n" + lines[3] + "\n");
  // The algorithm tag "Ed" becomes "Et": base64 "RW" -> "RX" changes the second byte.
  std::string foreign = lines[1];
  // The line keeps its length and stays valid base64, so parsing gets as far as the algorithm
  // check.
  foreign[1] = 'X';
  write_file_text(at("foreign.minisig"),
                  lines[0] + "\n" + foreign + "\n" + lines[2] + "\n" + lines[3] + "\n");

  const std::string bad_key =
      "Invalid updater public key format: Invalid encoding in minisign data";
  const std::string format = "Invalid minisign signature format: ";
  const std::string failed = "Minisign signature verification failed: ";
  struct Case {
    std::string installer, signature, key_json, error;
  };
  const std::string missing = at("missing.exe").string();
  // Each case must fail with exactly this text. The first four pair a bad key with files that do
  // not exist, which shows the key is checked before anything is read.
  const Case cases[] = {
      {"missing.exe", "missing.minisig", quoted(""), bad_key},
      {"missing.exe", "missing.minisig", quoted("not a key"), bad_key},
      {"missing.exe", "missing.minisig", quoted(key.substr(0, 55)), bad_key},
      {"missing.exe", "missing.minisig", quoted(key + "AAAA"), bad_key},
      {"missing.exe", "missing.minisig", quoted(key),
       "Failed to read installer file '" + missing + "': No such file or directory (os error 2)"},
      {"setup.exe", "missing.minisig", quoted(key),
       "Failed to read signature file '" + at("missing.minisig").string() +
           "': No such file or directory (os error 2)"},
      // Devices and FIFOs are refused before any read: /dev/zero never ends, a FIFO without a
      // writer never answers.
      {"/dev/zero", "setup.minisig", quoted(key),
       "Failed to read installer file '/dev/zero': it is a character device, not a regular file"},
      {"pipe.exe", "setup.minisig", quoted(key),
       "Failed to read installer file '" + at("pipe.exe").string() +
           "': it is a FIFO, not a regular file"},
      {"setup.exe", "pipe.minisig", quoted(key),
       "Failed to read signature file '" + at("pipe.minisig").string() +
           "': it is a FIFO, not a regular file"},
      {"setup.exe", "/dev/urandom", quoted(key),
       "Failed to read signature file '/dev/urandom': it is a character device, not a regular "
       "file"},
      {"setup.exe", "huge.minisig", quoted(key),
       "Failed to read signature file '" + at("huge.minisig").string() +
           "': it is larger than 65536 bytes"},
      {"setup.exe", "latin1.minisig", quoted(key),
       "Failed to read signature file '" + at("latin1.minisig").string() +
           "': stream did not contain valid UTF-8"},
      {"setup.exe", "empty.minisig", quoted(key), format + std::string(kMinisignInvalidEncoding)},
      {"setup.exe", "comment.minisig", quoted(key), format + std::string(kMinisignInvalidEncoding)},
      {"setup.exe", "short.minisig", quoted(key), format + std::string(kMinisignInvalidEncoding)},
      {"setup.exe", "foreign.minisig", quoted(key),
       format + std::string(kMinisignUnsupportedAlgorithm)},
      {"tampered.exe", "setup.minisig", quoted(key),
       failed + std::string(kMinisignVerificationFailed)},
      {"setup.exe", "forged-comment.minisig", quoted(key),
       failed + std::string(kMinisignVerificationFailed)},
      {"setup.exe", "other.minisig", quoted(key), failed + std::string(kMinisignWrongKey)},
      // The built-in key did not make the test's signature.
      {"setup.exe", "setup.minisig", "null", failed + std::string(kMinisignWrongKey)},
  };
  // ASSERT_FALSE stops the loop at the first case that unexpectedly verifies.
  for (const Case& c : cases) {
    auto reply = verify(c.installer, c.signature, c.key_json);
    ASSERT_FALSE(reply) << c.installer << " " << c.signature << " " << c.key_json;
    EXPECT_EQ(reply.error(), c.error) << c.signature << " " << c.key_json;
  }
}

// The built-in offline key must be 56 characters long, must parse, and must differ from the
// ordinary updater key.
TEST(OfflineBundleKey, BuiltInKeyIsAValidMinisignKey) {
  std::string_view key = shell::app_config().updater.offline_bundle_pubkey;
  EXPECT_EQ(key.size(), 56u);
  EXPECT_TRUE(parse_minisign_public_key(key));
  EXPECT_NE(key, shell::app_config().updater.pubkey);
  // A key whose algorithm tag is not Ed25519 is refused as such.
  EXPECT_EQ(
      parse_minisign_public_key("RXRnqvMRG4PQYdTApizaURnF6tn4xXi0vTa1zjT8CQF8w4cfvckF5Hmh").error(),
      kMinisignUnsupportedAlgorithm);
}

}  // namespace
}  // namespace korvane
