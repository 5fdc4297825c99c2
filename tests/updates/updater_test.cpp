/*
 * Exercises the updater end to end against a loopback HTTPS release server that trusts its own
 * test certificate authority. The fixture makes the authority once per suite. For each test it
 * generates two minisign keys, writes a runnable old program and points the settings at the
 * server's manifest. `publish()` signs a payload and serves both the payload and a manifest naming
 * it. Tests then call `check_for_update` and `download_and_install_update` in that order, because
 * installing needs the offer the check returns. Download callbacks are recorded as strings so
 * their order and byte totals can be asserted.
 */
#include "updates/updater.hpp"
#include "lib/json_writer.hpp"
#include "release_server/https_server.hpp"
#include "release_server/minisign_tool.hpp"
#include "temp_folder.hpp"
#include "updates/update_policy_store.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace korvane {
namespace {

using testing::body_answer;
using testing::HttpsServer;
using testing::MinisignTool;
using testing::read_file_text;
using testing::redirect_answer;
using testing::ScopedVariable;
using testing::status_answer;
using testing::TempFolder;
using testing::write_file_text;

// A real shell script, so the disk-full test can run it and expect exit status 0 after the failed
// install.
constexpr const char* kOldProgram = "#!/bin/sh\necho old\n";

struct Release {
  std::string version = "1.0.1";
  // 100000 filler bytes are far above the 4096-byte file size limit used in the cut-short test,
  // and big enough that a chunked transfer reports several progress events.
  std::string program = std::string(100000, 'p') + "new program";
  bool chunked = false;
  // Names one of the two keys generated in SetUp; only "release" matches the public key in the
  // settings.
  std::string signed_with = "release";
  // Applied to the signature file's text before it goes into the manifest.
  std::function<std::string(std::string)> edit_signature = [](std::string s) { return s; };
  // The bytes served instead of the signed ones, when not empty.
  std::string served;
};

// A release server on loopback with its own certificate authority, and a program file to update.
class Updater : public ::testing::Test {
 protected:
  // The authority is built once, before any fixture object, because the `server_` member is
  // constructed from `ca_->path()`.
  static void SetUpTestSuite() {
    ca_ = new TempFolder();
    testing::make_test_ca(ca_->path());
  }
  static void TearDownTestSuite() { delete ca_; }

  // Both keys are regenerated per test into the fresh temp folder; the 0755 mode set here is what
  // the first test expects to survive installation.
  void SetUp() override {
    minisign_.generate("release");
    minisign_.generate("stranger");
    write_file_text(program(), kOldProgram);
    std::filesystem::permissions(program(), std::filesystem::perms(0755));
    // Only the "release" public key is trusted, and 1.0.0 is the version every published release
    // is compared against.
    settings_ = {.endpoint = server_.url("/latest.json"),
                 .pubkey = testing::base64(minisign_.public_key_file("release")),
                 .ca_file = (ca_->path() / "ca.pem").string(),
                 .program = program(),
                 .current_version = "1.0.0"};
  }

  std::filesystem::path program() const { return dir_.path() / "korvane"; }

  // Each call overwrites the payload, its signature and both server answers, so loops can
  // republish a different release into the same fixture. The doubled braces in the format strings
  // are literal JSON braces.
  void publish(const Release& r) {
    write_file_text(dir_.path() / "payload", r.program);
    minisign_.sign(r.signed_with, dir_.path() / "payload", dir_.path() / "payload.minisig");
    std::string signature = r.edit_signature(read_file_text(dir_.path() / "payload.minisig"));
    // When `served` is set, the client receives bytes other than the ones that were signed.
    server_.answer("/korvane-" + r.version,
                   body_answer(r.served.empty() ? r.program : r.served, r.chunked));
    server_.answer(
        "/latest.json",
        body_answer(fmt::format(
            R"({{"version":{},"notes":"Faster captures.\nFixes.","pub_date":"2026-12-01T00:00:00Z",)"
            R"("platforms":{{"{}":{{"url":{},"signature":"{}"}}}}}})",
            json_string(r.version), kUpdatePlatform,
            json_string(server_.url("/korvane-" + r.version)), testing::base64(signature))));
  }

  // The download's events as text: "Started:<length or none>", "Progress:<n>", "Finished".
  std::vector<std::string> events_;
  // Each callback appends to `events_`, so a successful install reads, for example,
  // "Started:100011", several "Progress:n" entries, then "Finished".
  DownloadEvents record() {
    return {
        .started =
            [this](std::optional<std::uint64_t> length) {
              events_.push_back("Started:" + (length ? std::to_string(*length) : "none"));
            },
        .progress = [this](std::uint64_t n) { events_.push_back(fmt::format("Progress:{}", n)); },
        .finished = [this] { events_.emplace_back("Finished"); }};
  }
  // Skips the 9-character "Progress:" prefix and sums the numbers; "Progress:4096" plus
  // "Progress:95915" gives 100011.
  std::uint64_t progress_total() const {
    std::uint64_t total = 0;
    for (const std::string& e : events_)
      if (e.starts_with("Progress:")) total += std::stoull(e.substr(9));
    return total;
  }

  // The check yields an error or an optional offer; an empty offer is turned into the error "no
  // offer", so callers only assert success or failure.
  std::expected<void, std::string> check_and_install() {
    auto offer = check_for_update(settings_);
    if (!offer) return std::unexpected(offer.error());
    if (!*offer) return std::unexpected(std::string("no offer"));
    return download_and_install_update(settings_, **offer, record());
  }

  // Member order matters: `dir_` is built before the members that use its path. `config_` points
  // XDG_CONFIG_HOME into it, and `mode_` keeps the updates-mode variable out of the outer
  // environment.
  static TempFolder* ca_;
  TempFolder dir_;
  ScopedVariable config_{"XDG_CONFIG_HOME", (dir_.path() / "config").string()};
  ScopedVariable mode_{kUpdatesModeVariable, std::nullopt};
  MinisignTool minisign_{dir_.path()};
  HttpsServer server_{ca_->path()};
  UpdaterSettings settings_;
};

TempFolder* Updater::ca_ = nullptr;

// Checks the offer's fields parsed from the manifest, then that the install reports the full
// length first, ends with Finished and preserves the 0755 mode.
TEST_F(Updater, NewerReleaseIsDownloadedVerifiedAndInstalledWithOrderedEvents) {
  const Release release;
  publish(release);
  auto offer = check_for_update(settings_);
  ASSERT_TRUE(offer) << offer.error();
  ASSERT_TRUE(*offer);
  EXPECT_EQ((*offer)->release.version, "1.0.1");
  EXPECT_EQ((*offer)->release.notes, "Faster captures.\nFixes.");
  EXPECT_EQ((*offer)->release.date, "2026-12-01T00:00:00Z");
  EXPECT_EQ((*offer)->current_version, "1.0.0");

  auto installed = download_and_install_update(settings_, **offer, record());
  ASSERT_TRUE(installed) << installed.error();
  ASSERT_GE(events_.size(), 3u);
  EXPECT_EQ(events_.front(), "Started:" + std::to_string(release.program.size()));
  EXPECT_EQ(events_.back(), "Finished");
  EXPECT_EQ(progress_total(), release.program.size());
  EXPECT_EQ(read_file_text(program()), release.program);
  EXPECT_EQ(std::filesystem::status(program()).permissions(), std::filesystem::perms(0755));
}

// A disk that fills up while the new program is written: the old one stays whole and runnable.
TEST_F(Updater, InstallCutShortKeepsTheOldProgram) {
  publish(Release());
  auto offer = check_for_update(settings_);
  ASSERT_TRUE(offer && *offer);
  std::expected<void, std::string> installed;
  {
    // The size limit lives only in this block, so the reads and the program run below are not
    // limited; exceeding it fails with os error 27.
    testing::ScopedFileSizeLimit full_disk(4096);
    installed = download_and_install_update(settings_, **offer, record());
  }
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), "Cannot install the update to " + program().string() +
                                   ": File too large (os error 27)");
  EXPECT_EQ(read_file_text(program()), kOldProgram);
  EXPECT_EQ(std::system((program().string() + " >/dev/null").c_str()), 0);
  // Any ".korvane…" file left in the folder would be a stray partial write from the failed
  // install.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".korvane")) << entry.path();
}

// A chunked body carries no length, so Started reports none; more than three events means more
// than one progress event.
TEST_F(Updater, ChunkedDownloadStartsWithoutALength) {
  Release release;
  release.chunked = true;
  publish(release);
  ASSERT_TRUE(check_and_install());
  EXPECT_EQ(events_.front(), "Started:none");
  EXPECT_GT(events_.size(), 3u);  // several chunks
  EXPECT_EQ(progress_total(), release.program.size());
  EXPECT_EQ(read_file_text(program()), release.program);
}

// Signature text with CRLF line endings must still verify.
TEST_F(Updater, CrlfSignatureVerifies) {
  Release release;
  release.edit_signature = [](std::string text) { return testing::with_crlf(text); };
  publish(release);
  auto installed = check_and_install();
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(read_file_text(program()), release.program);
}

TEST_F(Updater, ReleaseThatIsNotNewerIsNoOffer) {
  // Equal, older, a prerelease of 1.0.0, and a "v"-prefixed build-metadata variant all count as
  // not newer; the check succeeds but offers nothing.
  for (const char* version : {"1.0.0", "0.9.9", "1.0.0-rc.1", "v1.0.0+build.2"}) {
    Release release;
    release.version = version;
    publish(release);
    auto offer = check_for_update(settings_);
    ASSERT_TRUE(offer) << offer.error();
    EXPECT_FALSE(*offer) << version;
  }
}

TEST_F(Updater, BadSignatureIsRefusedAndTheProgramKept) {
  const std::string refused = "Minisign signature verification failed: ";
  struct Case {
    Release release;
    std::string error;
  };
  // In order: tampered bytes served under a good signature, a signature from the wrong key, and a
  // signature file holding only its comment line.
  Case cases[3];
  cases[0].release.served = std::string(100000, 'p') + "evil program";
  cases[0].error = refused + "The signature verification failed";
  cases[1].release.signed_with = "stranger";
  cases[1].error = refused + "The signature was created with a different key than the one provided";
  cases[2].release.edit_signature = [](std::string) {
    return std::string("untrusted comment: x\n");
  };
  cases[2].error = "Invalid minisign signature format: Invalid encoding in minisign data";
  for (const Case& c : cases) {
    publish(c.release);
    auto installed = check_and_install();
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), c.error);
    EXPECT_EQ(read_file_text(program()), kOldProgram);
  }
}

// Each manifest case fails at the check; the last part fails only when downloading the payload.
TEST_F(Updater, TransferFailuresAreReportedAndNothingInstalled) {
  publish(Release());
  const std::string manifest = server_.url("/latest.json");
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string error;
  };
  const Case cases[] = {
      {"manifest missing", [&] { server_.answer("/latest.json", status_answer(404)); },
       "The update server answered " + manifest + " with HTTP status 404"},
      {"redirect to plain HTTP",
       [&] { server_.answer("/latest.json", redirect_answer("http://127.0.0.1:1/latest.json")); },
       "Cannot download " + manifest + ": Protocol \"http\" not supported or disabled in libcurl"},
      {"manifest beyond the cap",
       [&] {
         // Sent chunked, so no length is announced up front and the cap must be enforced while
         // reading; the expected message states 1048576 bytes.
         server_.answer("/latest.json", body_answer(std::string(kManifestMaxBytes + 1, ' '), true));
       },
       manifest + " is larger than the limit of 1048576 bytes"},
      {"manifest not JSON", [&] { server_.answer("/latest.json", body_answer("<html>")); },
       "Invalid release manifest: "},
      {"no test authority", [&] { settings_.ca_file.reset(); },
       "Cannot download " + manifest +
           ": SSL certificate problem: unable to get local issuer "
           "certificate"},
  };
  // Prefix matching lets messages such as the JSON parse error carry extra detail.
  for (const Case& c : cases) {
    publish(Release());
    // Republishing and restoring `ca_file` undoes whatever the previous case's arrange step
    // changed.
    settings_.ca_file = (ca_->path() / "ca.pem").string();
    c.arrange();
    auto offer = check_for_update(settings_);
    ASSERT_FALSE(offer) << c.name;
    EXPECT_TRUE(offer.error().starts_with(c.error)) << c.name << ": " << offer.error();
  }

  // The program file itself missing.
  settings_.ca_file = (ca_->path() / "ca.pem").string();
  publish(Release());
  auto offer = check_for_update(settings_);
  ASSERT_TRUE(offer && *offer);
  // The manifest still offers 1.0.1, but its payload URL now answers 404.
  server_.answer("/korvane-1.0.1", status_answer(404));
  auto installed = download_and_install_update(settings_, **offer, record());
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), "The update server answered " + server_.url("/korvane-1.0.1") +
                                   " with HTTP status 404");
  EXPECT_EQ(read_file_text(program()), kOldProgram);
}

// A relative redirect stays on HTTPS and is followed to the real manifest.
TEST_F(Updater, RedirectToHttpsIsFollowed) {
  publish(Release());
  server_.answer("/moved.json", redirect_answer("/latest.json"));
  settings_.endpoint = server_.url("/moved.json");
  auto offer = check_for_update(settings_);
  ASSERT_TRUE(offer) << offer.error();
  EXPECT_TRUE(*offer);
}

// The offer is fetched while updates are still on, so the install call below has a valid offer to
// be refused.
TEST_F(Updater, ModeOffRefusesWithoutAskingTheServer) {
  publish(Release());
  auto offer = check_for_update(settings_);
  ASSERT_TRUE(offer && *offer);
  const int asked = server_.requests();
  // The environment switch is scoped to its iteration; the saved policy persists in the temp
  // config folder.
  for (const char* how : {"environment", "file"}) {
    std::optional<ScopedVariable> off;
    if (std::string(how) == "environment") {
      off.emplace(kUpdatesModeVariable, "off");
    } else {
      UpdatePolicy off_policy;
      off_policy.mode = UpdateMode::Off;
      ASSERT_TRUE(save_update_policy(off_policy));
    }
    auto checked = check_for_update(settings_);
    ASSERT_FALSE(checked) << how;
    EXPECT_EQ(checked.error(), kUpdatesDisabled);
    auto installed = download_and_install_update(settings_, **offer, record());
    ASSERT_FALSE(installed) << how;
    EXPECT_EQ(installed.error(), kUpdatesDisabled);
  }
  // An unchanged request count and no events show that neither call touched the server once
  // updates were off.
  EXPECT_EQ(server_.requests(), asked);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(read_file_text(program()), kOldProgram);
}

}  // namespace
}  // namespace korvane
