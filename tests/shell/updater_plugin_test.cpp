/*
 * Runs the updater plugin against a local HTTPS server that serves a signed release and a
 * manifest, through a PluginPage that records channel messages and replies in arrival order. Each
 * fixture gets its own temporary folder holding a test CA, a minisign key, a config home, and the
 * program file the update replaces. The updater and resources plugins share one resource table, so
 * ids handed out by check can be closed through resources. The tests check the order of download
 * events against the reply, and that closed, unknown or undownloaded updates are refused.
 */
#include "lib/json_writer.hpp"
#include "release_server/https_server.hpp"
#include "release_server/minisign_tool.hpp"
#include "shell/plugins.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace korvane::shell {
namespace {

using korvane::testing::HttpsServer;
using korvane::testing::MinisignTool;

// The page's side of plugin calls: channel messages and replies in the order they arrived.
class PluginPage {
 public:
  // Blocks until the command's respond runs, which may happen inside the command call or later on
  // another thread. The lock is released before the command is invoked because respond takes
  // mutex_ itself and would deadlock if run inline while it was held. respond holds reply by
  // reference, which stays valid because call does not return until reply is set.
  Reply call(const Plugin& plugin, const std::string& command, const std::string& args) {
    std::unique_lock lock(mutex_);
    std::optional<Reply> reply;
    lock.unlock();
    plugin.commands.at(command)({.command = plugin.name + "." + command,
                                 .args = args,
                                 .respond =
                                     [&](Reply r) {
                                       std::lock_guard guard(mutex_);
                                       log_.push_back("reply");
                                       reply = std::move(r);
                                       done_.notify_all();
                                     },
                                 .channel_sink =
                                     [this](std::uint64_t id, std::string json) {
                                       std::lock_guard guard(mutex_);
                                       // Channel messages are logged as "id:json", so "9:{...}" is
                                       // a message on channel 9.
                                       log_.push_back(fmt::format("{}:{}", id, json));
                                     }});
    lock.lock();
    done_.wait(lock, [&] { return reply.has_value(); });
    return *reply;
  }
  std::vector<std::string> take_log() {
    std::lock_guard guard(mutex_);
    // Returns the log so far and leaves it empty for the next call.
    return std::exchange(log_, {});
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::string> log_;
};

// A reply as one text, so that a failed expectation shows it.
std::string shown(const Reply& reply) { return reply ? *reply : "error: " + reply.error(); }

class UpdaterPlugin : public ::testing::Test {
 protected:
  static std::filesystem::path temp() {
    // mkdtemp replaces the Xs with a unique suffix and creates the folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-plugin-XXXXXX");
    return mkdtemp(pattern.data());
  }
  void SetUp() override {
    // Points the config home into the temp folder, so anything written under it is removed by
    // TearDown.
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    unsetenv("QUENMARK_UPDATES");
    // The program the update replaces starts as "old", so a test can see whether install wrote to
    // it.
    korvane::testing::write_file_text(dir_ / "korvane", "old");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void publish(const std::string& program, bool chunked) {
    korvane::testing::write_file_text(dir_ / "payload", program);
    minisign_.sign("release", dir_ / "payload", dir_ / "payload.minisig");
    server_->answer("/korvane", korvane::testing::body_answer(program, chunked));
    manifest_ = fmt::format(
        R"({{"version":"1.0.1","platforms":{{"{}":{{"url":"{}","signature":"{}"}}}}}})",
        kUpdatePlatform, server_->url("/korvane"),
        korvane::testing::base64(korvane::testing::read_file_text(dir_ / "payload.minisig")));
    server_->answer("/latest.json", korvane::testing::body_answer(manifest_));
  }

  std::string manifest_;
  // Members are initialised in declaration order: dir_ must exist before the key, CA and server
  // are made in it, and server_ must exist before updater_ reads its URL.
  std::filesystem::path dir_ = temp();
  MinisignTool minisign_{dir_};
  std::string key_ = minisign_.generate("release");
  std::unique_ptr<HttpsServer> server_ = [this] {
    korvane::testing::make_test_ca(dir_ / "ca");
    return std::make_unique<HttpsServer>(dir_ / "ca");
  }();
  std::shared_ptr<ResourceTable> resources_ = std::make_shared<ResourceTable>();
  Plugin updater_ =
      updater_plugin({.endpoint = server_->url("/latest.json"),
                      .pubkey = korvane::testing::base64(minisign_.public_key_file("release")),
                      .ca_file = (dir_ / "ca" / "ca.pem").string(),
                      .program = dir_ / "korvane",
                      .current_version = "1.0.0"},
                     resources_);
  Plugin resources_plugin_ = resources_plugin(resources_);
  PluginPage page_;
};

TEST_F(UpdaterPlugin, CheckHandsOutTheUpdateAndDownloadReportsOnTheChannelBeforeTheReply) {
  const std::string program(40000, 'n');
  for (bool chunked : {false, true}) {
    publish(program, chunked);
    auto offer = page_.call(updater_, "check", "{}");
    ASSERT_TRUE(offer) << offer.error();
    // Every check takes a new id from the shared table, so the second, chunked pass gets 2.
    const std::uint32_t rid = chunked ? 2 : 1;
    EXPECT_EQ(*offer,
              fmt::format(R"({{"rid":{},"currentVersion":"1.0.0","version":"1.0.1","date":null,)"
                          R"("body":null,"rawJson":{}}})",
                          rid, manifest_));
    page_.take_log();

    auto installed = page_.call(updater_, "download_and_install",
                                fmt::format(R"({{"rid":{},"onEvent":"__CHANNEL__:9"}})", rid));
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_EQ(*installed, "null");
    auto log = page_.take_log();
    ASSERT_GE(log.size(), 4u);
    // A chunked answer has no known length, so Started carries no contentLength.
    EXPECT_EQ(log.front(), chunked ? R"(9:{"event":"Started","data":{}})"
                                   : R"(9:{"event":"Started","data":{"contentLength":40000}})");
    EXPECT_EQ(log[log.size() - 2], R"(9:{"event":"Finished"})");
    EXPECT_EQ(log.back(), "reply");
    std::size_t total = 0;
    // The entries between Started and Finished are progress events; the offset of 14 skips the
    // "chunkLength": text, and stoul stops at the closing brace.
    for (std::size_t i = 1; i + 2 < log.size(); ++i) {
      auto at = log[i].find("\"chunkLength\":");
      ASSERT_NE(at, std::string::npos) << log[i];
      total += std::stoul(log[i].substr(at + 14));
    }
    EXPECT_EQ(total, program.size());
    EXPECT_EQ(korvane::testing::read_file_text(dir_ / "korvane"), program);
  }
}

TEST_F(UpdaterPlugin, ReleasedOrUnknownUpdatesCannotBeInstalled) {
  publish("new", false);
  ASSERT_TRUE(page_.call(updater_, "check", "{}"));
  EXPECT_EQ(shown(page_.call(resources_plugin_, "close", R"({"rid":1})")), "null");
  for (const char* args : {R"({"rid":1})", R"({"rid":1,"onEvent":"__CHANNEL__:3"})", "{}"}) {
    // args[2] is 'r' only when the arguments begin with {"rid, so the expected error names 1 there
    // and null for {}.
    EXPECT_EQ(shown(page_.call(updater_, "download_and_install", args)),
              std::string("error: Resource ") + (args[2] == 'r' ? "1" : "null") +
                  " is not held by this window")
        << args;
  }
  EXPECT_EQ(shown(page_.call(resources_plugin_, "close", R"({"rid":1})")),
            "error: Resource 1 is not held by this window");

  ASSERT_TRUE(page_.call(updater_, "check", "{}"));
  EXPECT_EQ(shown(page_.call(updater_, "install", R"({"rid":2})")),
            "error: The update has not been downloaded yet");
  EXPECT_EQ(shown(page_.call(updater_, "download_and_install", R"({"rid":2})")),
            "error: onEvent must name a channel");
  // Download alone leaves the program file "old"; only install writes the new bytes.
  EXPECT_EQ(shown(page_.call(updater_, "download", R"({"rid":2,"onEvent":"__CHANNEL__:4"})")),
            "null");
  EXPECT_EQ(korvane::testing::read_file_text(dir_ / "korvane"), "old");
  EXPECT_EQ(shown(page_.call(updater_, "install", R"({"rid":2})")), "null");
  EXPECT_EQ(korvane::testing::read_file_text(dir_ / "korvane"), "new");
}

}  // namespace
}  // namespace korvane::shell
