#include "shell/bridge.hpp"
#include "shell/app_config.hpp"

#include "lib/json_writer.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace korvane::shell {
namespace {

constexpr std::string_view kOrigin = "korvane://localhost";
constexpr std::string_view kToken = "secret";

// Sends `count` numbered messages on `progress`, then answers the count.
Reply emit_inline(Call& call) {
  auto progress = call.arg<Channel>("progress");
  if (!progress) return std::unexpected(progress.error());
  auto count = call.arg<std::uint64_t>("count");
  if (!count) return std::unexpected(count.error());
  for (std::uint64_t i = 0; i < *count; ++i) progress->send(std::to_string(i));
  return std::to_string(*count);
}

boost::asio::awaitable<Reply> emit_async(Call& call) { co_return emit_inline(call); }

constexpr std::array<CommandRow, 2> kRows = {{
    {"emit_inline_messages", &emit_inline},
    {"emit_async_messages", &emit_async},
}};

// The bridge with a queue drained by the test thread, as the event loop drains it.
class BridgeTest : public testing::Test {
 protected:
  BridgeTest()
      : queue_([this] {
          std::lock_guard lock(mutex_);
          woken_ = true;
          wake_.notify_one();
        }),
        plugins_(app_config().grants) {
    plugins_.add(updater_plugin());
    plugins_.add(process_plugin({"korvane"}));
    bridge_ = std::make_unique<Bridge>(
        BridgeSetup{.app_origin = std::string(kOrigin),
                    .token = std::string(kToken),
                    .window = "main",
                    .handler =
                        [this](Invocation inv) {
                          ++dispatched_;
                          return dispatch_command(kRows, std::move(inv));
                        },
                    .plugins = &plugins_,
                    .states = &states_,
                    .queue = &queue_,
                    .deliver =
                        [this](std::uint64_t id, const std::string& json) {
                          events_.push_back(fmt::format("{}:{}", id, json));
                        }});
  }

  // Sends one request and drains the queue until its reply has been finished.
  IpcResponse call(IpcRequest request) {
    bool done = false;
    IpcResponse out;
    bridge_->handle(std::move(request), [&](const IpcResponse& r) {
      out = r;
      done = true;
      events_.push_back("reply");
    });
    while (!done) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return woken_; });
      woken_ = false;
      lock.unlock();
      queue_.drain();
    }
    return out;
  }

  static IpcRequest post(std::string command, std::string body) {
    return {.method = "POST",
            .path = "/__ipc/" + command,
            .origin = std::string(kOrigin),
            .token = std::string(kToken),
            .content_type = "application/json",
            .body = {body.begin(), body.end()}};
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  OrderedQueue queue_;
  PluginRouter plugins_;
  StateRegistry states_;
  std::unique_ptr<Bridge> bridge_;
  std::vector<std::string> events_;
  int dispatched_ = 0;
};

TEST_F(BridgeTest, EveryChannelMessageArrivesInOrderBeforeTheReply) {
  constexpr int kCount = 20000;
  for (std::string command : {"emit_inline_messages", "emit_async_messages"}) {
    events_.clear();
    IpcResponse r =
        call(post(command, fmt::format(R"({{"progress":"__CHANNEL__:7","count":{}}})", kCount)));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, std::to_string(kCount));
    ASSERT_EQ(events_.size(), kCount + 1u) << command;
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(events_[i], fmt::format("7:{}", i)) << command;
    EXPECT_EQ(events_.back(), "reply");
  }
}

TEST_F(BridgeTest, CallersOtherThanTheAppsTopFrameAreRefusedBeforeDispatch) {
  struct Case {
    std::string origin, token, text;
  } cases[] = {
      {"https://evil.example", std::string(kToken),
       "IPC call refused: origin 'https://evil.example' is not the application's"},
      {"", std::string(kToken), "IPC call refused: origin 'none' is not the application's"},
      {"korvane://localhost.evil.example", std::string(kToken),
       "IPC call refused: origin 'korvane://localhost.evil.example' is not the application's"},
      {std::string(kOrigin), "", "IPC call refused: the caller is not the application's top frame"},
      {std::string(kOrigin), "secreT",
       "IPC call refused: the caller is not the application's top frame"},
  };
  for (const Case& c : cases) {
    IpcRequest request = post("emit_inline_messages", R"({"progress":"__CHANNEL__:1","count":1})");
    request.origin = c.origin;
    request.token = c.token;
    IpcResponse r = call(std::move(request));
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(r.body, json_string(c.text));
  }
  EXPECT_EQ(dispatched_, 0);
}

TEST_F(BridgeTest, RepliesCarryTheirTextAndStatus) {
  struct Case {
    IpcRequest request;
    int status;
    std::string body;
  } cases[] = {
      {post("emit_inlin%65_messages", R"({"progress":"__CHANNEL__:1","count":0})"), 200, "0"},
      {post("no_such_command", "{}"), 400, json_string("Command no_such_command not found")},
      {post("emit_inline_messages", ""), 400,
       json_string("invalid args `progress` for command `emit_inline_messages`: command "
                   "emit_inline_messages missing required key progress")},
      {post("process.exit", R"({"code":3})"), 400,
       json_string("Command process.exit is not allowed for window main")},
      {post("process.kill", "{}"), 400, json_string("Command process.kill not found")},
      {post("updater.download_and_install", "{}"), 400, json_string(kUpdaterUnavailable)},
      {post("window.set_title", "{}"), 400, json_string("Command window.set_title not found")},
  };
  for (Case& c : cases) {
    std::string path = c.request.path;
    IpcResponse r = call(std::move(c.request));
    EXPECT_EQ(r.status, c.status) << path;
    EXPECT_EQ(r.body, c.body) << path;
  }
  IpcRequest get = post("emit_inline_messages", "{}");
  get.method = "GET";
  EXPECT_EQ(call(std::move(get)).status, 405);
}

TEST(SenderOrigin, TheOriginHeaderElseTheReferersOrigin) {
  EXPECT_EQ(sender_origin("https://a.example", "korvane://localhost/index.html"),
            "https://a.example");
  EXPECT_EQ(sender_origin("", "korvane://localhost/index.html"), "korvane://localhost");
  EXPECT_EQ(sender_origin("", "http://localhost:5173/"), "http://localhost:5173");
  EXPECT_EQ(sender_origin("", "korvane://localhost"), "korvane://localhost");
  EXPECT_EQ(sender_origin("", ""), "");
  EXPECT_EQ(sender_origin("", "garbage"), "");
}

TEST(IpcCommand, NamesArePercentDecodedAndOtherPathsAreNotCalls) {
  EXPECT_EQ(ipc_command("/__ipc/parse_dump_bytes"), "parse_dump_bytes");
  EXPECT_EQ(ipc_command("/__ipc/dialog.open"), "dialog.open");
  EXPECT_EQ(ipc_command("/__ipc/a%20b%2"), "a b%2");
  EXPECT_EQ(ipc_command("/__ipc/"), "");
  EXPECT_EQ(ipc_command("/__ipc"), std::nullopt);
  EXPECT_EQ(ipc_command("/index.html"), std::nullopt);
}

TEST(Grants, OnlyTheWindowsGrantedCommandsAreAllowed) {
  const auto& grants = app_config().grants;
  Plugin process = process_plugin({"korvane"});
  Plugin updater = updater_plugin();
  EXPECT_TRUE(is_granted(grants, "main", process, "restart"));
  EXPECT_FALSE(is_granted(grants, "main", process, "exit"));
  EXPECT_FALSE(is_granted(grants, "other", process, "restart"));
  for (const auto& c : updater.default_set) EXPECT_TRUE(is_granted(grants, "main", updater, c));
  EXPECT_FALSE(is_granted(grants, "main", updater, "uninstall"));
}

}  // namespace
}  // namespace korvane::shell
