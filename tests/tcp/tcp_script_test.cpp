// The TCP commands driven through korvane-invoke's script mode, one process keeping the link
// open from line to line, the way end-to-end tests drive the app's native side.
#include "harness/invoke_script.hpp"
#include "harness/sim_target.hpp"

#include <gtest/gtest.h>
#include <boost/json/parse.hpp>

namespace korvane {
namespace {

using testing::invoke_script;
using testing::InvokeRun;
using testing::SimTarget;

boost::json::object parse_line(const std::string& line) {
  return boost::json::parse(line).as_object();
}

std::string connect_line(const SimTarget& target) {
  return "{\"command\": \"tcp_connect\", \"args\": {\"endpoint\": \"" + target.endpoint() +
         "\"}}\n";
}

std::string capture_call(int channel) {
  return "{\"command\": \"tcp_capture\", \"args\": {\"timeoutMs\": 5000, \"progress\": "
         "\"__CHANNEL__:" +
         std::to_string(channel) + "\"}}";
}

TEST(TcpScript, ConnectCaptureWithProgressAndDisconnect) {
  SimTarget target({"--fault", "trickle", "--chunk", "500", "--gap-ms", "20", "--records", "40"});
  InvokeRun run = invoke_script(connect_line(target) + capture_call(3) + "\n" +
                                "{\"command\": \"tcp_disconnect\"}\n" + capture_call(4) + "\n");
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  ASSERT_GE(run.lines.size(), 5u);
  EXPECT_EQ(run.lines.front(), "{\"ok\":null}");

  // Progress lines of channel 3, then the capture's bytes, then the disconnect and a refusal.
  std::size_t i = 1;
  std::uint64_t received = 0;
  for (; i < run.lines.size() && parse_line(run.lines[i]).contains("channel"); ++i) {
    auto line = parse_line(run.lines[i]);
    EXPECT_EQ(line.at("channel").as_int64(), 3);
    received = line.at("message").at("received").to_number<std::uint64_t>();
  }
  EXPECT_GT(i, 1u) << "at least one progress line";
  ASSERT_EQ(run.lines.size(), i + 3);
  EXPECT_EQ(parse_line(run.lines[i]).at("ok").as_array().size(), received);
  EXPECT_EQ(run.lines[i + 1], "{\"ok\":null}");
  EXPECT_EQ(run.lines[i + 2], "{\"err\":\"TCP socket is not connected\"}");
}

// The second capture waits for the first to release the link, so the two captures' progress
// lines never interleave; each call's lines come before its own reply. (The first reply may
// print after the second capture's first lines: replies travel through the runtime.)
TEST(TcpScript, BackToBackCapturesBothAnswerOneAfterTheOther) {
  SimTarget target({"--baud", "230400", "--records", "60"});
  InvokeRun run = invoke_script(connect_line(target) + "{\"parallel\": [" + capture_call(1) + ", " +
                                capture_call(2) + "]}\n");
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  std::vector<std::int64_t> channels;  // channel of each progress line, in order
  std::vector<std::size_t> replies;    // index in `channels` at which each reply printed
  std::vector<std::size_t> reply_sizes;
  for (std::size_t i = 1; i < run.lines.size(); ++i) {
    auto line = parse_line(run.lines[i]);
    if (line.contains("channel")) {
      channels.push_back(line.at("channel").as_int64());
    } else {
      ASSERT_TRUE(line.contains("ok")) << run.lines[i];
      reply_sizes.push_back(line.at("ok").as_array().size());
      replies.push_back(channels.size());
    }
  }
  ASSERT_EQ(reply_sizes.size(), 2u);
  EXPECT_EQ(reply_sizes[0], reply_sizes[1]);
  ASSERT_FALSE(channels.empty());
  const auto switch_at = std::find(channels.begin(), channels.end(), 3 - channels.front());
  ASSERT_NE(switch_at, channels.end()) << "both captures report progress";
  EXPECT_TRUE(std::all_of(switch_at, channels.end(), [&](auto c) { return c == *switch_at; }));
  EXPECT_GE(replies[0], static_cast<std::size_t>(switch_at - channels.begin()));
  EXPECT_EQ(replies[1], channels.size());
}

}  // namespace
}  // namespace korvane
