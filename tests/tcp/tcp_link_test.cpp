// The TCP commands against the simulated target on loopback, through the real dispatcher.
#include "tcp/tcp_link.hpp"
#include "harness/command_host.hpp"
#include "harness/sim_target.hpp"
#include "lib/json_writer.hpp"
#include "support/prof_builder.hpp"
#include "tcp/tcp_state.hpp"

#include <gtest/gtest.h>
#include <boost/json/parse.hpp>

#include <stdexcept>
#include <thread>

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::CallResult;
using testing::CommandHost;
using testing::SimTarget;
using Bytes = std::vector<std::uint8_t>;

// Must match the simulated target's status text byte for byte.
const std::string kStatusReply = "Profiler Status:\r\nEnabled: YES\r\nFrequency: 168000000 Hz\r\n";

// json_string quotes and escapes the endpoint, so the blanks and prefixes the tests pass survive
// into the arguments.
std::string connect_args(const std::string& endpoint) {
  return "{\"endpoint\":" + json_string(endpoint) + "}";
}

// The progress value names a channel. host.messages(n) later returns what was sent there, so tests
// use different numbers to keep their progress apart.
std::string capture_args(std::uint64_t timeout_ms, int channel = 1) {
  return "{\"timeoutMs\":" + std::to_string(timeout_ms) +
         ",\"progress\":\"__CHANNEL__:" + std::to_string(channel) + "\"}";
}

// The failure text, or a marker that cannot match one when the call succeeded.
std::string error_of(const Reply& reply) { return reply ? "<ok " + *reply + ">" : reply.error(); }

const std::string kStatusArgs = "{\"command\":\"prof-status\"}";

// A byte reply read without a document model: a 4 MiB capture is 16 MB of JSON text.
Bytes bytes_of(const Reply& reply) {
  // Reads a JSON array of decimal numbers without spaces, such as "[72,105]", giving {72, 105}. A
  // failed call or "[]" gives an empty vector.
  Bytes out;
  if (!reply || *reply == "[]") return out;
  unsigned value = 0;
  // substr(1) skips '['. Each ',' or ']' closes the number built so far.
  for (char c : std::string_view(*reply).substr(1)) {
    if (c == ',' || c == ']') {
      out.push_back(static_cast<std::uint8_t>(value));
      value = 0;
    } else {
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
  }
  return out;
}

// Byte replies of the text commands read back as their characters.
std::string text_of(const Reply& reply) {
  Bytes b = bytes_of(reply);
  return std::string(b.begin(), b.end());
}

// The reference bytes each full capture is compared with.
Bytes expected_snapshot(std::size_t records, std::uint16_t version) {
  return testing::build_prof(testing::sample_prof_spec(records, version));
}

// The link is still open: a second connect is refused without touching it.
void expect_still_connected(CommandHost& host, const SimTarget& target) {
  // tcp_connect refuses while a link exists, so this error shows the link is still up.
  EXPECT_EQ(error_of(host.call("tcp_connect", connect_args(target.endpoint())).reply),
            "Disconnect the current TCP target before connecting");
}

void expect_closed(CommandHost& host) {
  // With no link, a capture fails at once with this text whatever the time-out.
  EXPECT_EQ(error_of(host.call("tcp_capture", capture_args(500)).reply),
            "TCP socket is not connected");
}

TEST(TcpLink, CapturesTheSnapshotAndAnswersCommands) {
  SimTarget target({"--records", "40", "--prof-version", "4"});
  CommandHost host;
  ASSERT_EQ(host.call("tcp_connect", connect_args(" tcp://" + target.endpoint() + " ")).reply,
            "null");
  expect_still_connected(host, target);

  CallResult capture = host.call("tcp_capture", capture_args(10000));
  EXPECT_EQ(bytes_of(capture.reply), expected_snapshot(40, 4));
  // Far below the 10 s time-out, which shows the capture stopped when the block was complete.
  EXPECT_LT(capture.elapsed, 5000ms) << "a complete block ends the capture";
  EXPECT_EQ(text_of(host.call("tcp_target_command", kStatusArgs).reply), kStatusReply);
  EXPECT_EQ(text_of(host.call("tcp_target_command", "{\"command\":\"prof-reset\"}").reply),
            "OK: profiler reset\r\n");

  // Both disconnects return null, so disconnecting with no link is not an error.
  EXPECT_EQ(host.call("tcp_disconnect").reply, "null");
  EXPECT_EQ(host.call("tcp_disconnect").reply, "null");
  expect_closed(host);
}

TEST(TcpLink, ConnectsOverIpv6WithAnUnbracketedLiteral) {
  SimTarget target({"--host", "::1"});
  CommandHost host;
  ASSERT_EQ(host.call("tcp_connect", connect_args(target.endpoint())).reply, "null");
  EXPECT_EQ(text_of(host.call("tcp_target_command", kStatusArgs).reply), kStatusReply);
}

TEST(TcpLink, RefusesBadArgumentsBeforeTouchingTheLink) {
  CommandHost host;
  // Without a link, the missing link is reported before the time-out is looked at.
  EXPECT_EQ(error_of(host.call("tcp_capture", capture_args(99)).reply),
            "TCP socket is not connected");
  // Only the exact spellings of the two text commands pass: leading blanks, CR LF and upper case
  // are refused, and prof-dump goes through tcp_capture.
  for (std::string command : {" prof-status", "prof-status\r\n", "PROF-STATUS", "prof-dump"}) {
    EXPECT_EQ(
        error_of(
            host.call("tcp_target_command", "{\"command\":" + json_string(command) + "}").reply),
        "Unsupported target command")
        << command;
  }
  EXPECT_EQ(error_of(host.call("tcp_connect", connect_args("Tcp://127.0.0.1:4567")).reply)
                .rfind("Cannot resolve 'Tcp://127.0.0.1:4567': ", 0),
            0u);
  // Port 0 is refused by the parser before any network step.
  EXPECT_EQ(error_of(host.call("tcp_connect", connect_args("h:0")).reply),
            "TCP port must be between 1 and 65535");

  SimTarget target({"--records", "2"});
  ASSERT_EQ(host.call("tcp_connect", connect_args(target.endpoint())).reply, "null");
  // The time-out bounds are inclusive: 99 and 10001 are refused, while 100 and 10000 below capture
  // normally.
  for (std::uint64_t refused : {99, 10001}) {
    EXPECT_EQ(error_of(host.call("tcp_capture", capture_args(refused)).reply),
              "TCP capture timeout must be between 100 and 10000 ms");
  }
  for (std::uint64_t accepted : {100, 10000}) {
    // Version 5 here is the target's default --prof-version.
    EXPECT_EQ(bytes_of(host.call("tcp_capture", capture_args(accepted)).reply),
              expected_snapshot(2, 5));
  }
}

TEST(TcpLink, GreetingBannerIsDiscardedByTheProbe) {
  SimTarget target({"--fault", "banner"});
  CommandHost host;
  ASSERT_EQ(host.call("tcp_connect", connect_args(target.endpoint())).reply, "null");
  // On a loaded machine the banner may miss the probe's 60 ms; the request's drain gets it then.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(text_of(host.call("tcp_target_command", kStatusArgs).reply), kStatusReply);
}

TEST(TcpLink, PeerClosingOnAcceptFailsTheOpen) {
  SimTarget target({"--fault", "close-on-accept"});
  CommandHost host;
  EXPECT_EQ(error_of(host.call("tcp_connect", connect_args(target.endpoint())).reply),
            "TCP endpoint " + target.endpoint() + " closed the connection immediately");
  expect_closed(host);
}

TEST(TcpLink, PeerResetOpensButTheFirstRequestLosesTheLink) {
  SimTarget target({"--fault", "reset"});
  CommandHost host;
  // Comparing error texts prints the error if the open unexpectedly failed; the target resets 20
  // ms after accepting, so the open still succeeds.
  ASSERT_EQ(error_of(host.call("tcp_connect", connect_args(target.endpoint())).reply), "<ok null>");
  CallResult capture = host.call("tcp_capture", capture_args(500));
  ASSERT_FALSE(capture.reply);
  // The reset surfaces on the first request and counts as a connection error, which also closes
  // the link.
  EXPECT_TRUE(is_tcp_connection_error(capture.reply.error())) << capture.reply.error();
  expect_closed(host);
}

TEST(TcpLink, SilentTargetTimesOutAndTheLinkStaysOpen) {
  SimTarget target({"--fault", "silent"});
  CommandHost host;
  ASSERT_EQ(host.call("tcp_connect", connect_args(target.endpoint())).reply, "null");
  CallResult capture = host.call("tcp_capture", capture_args(300));
  EXPECT_EQ(error_of(capture.reply), "No telemetry response received from TCP target");
  // A silent target makes the capture wait its full time-out.
  EXPECT_GE(capture.elapsed, 300ms);
  CallResult status = host.call("tcp_target_command", kStatusArgs);
  EXPECT_EQ(error_of(status.reply), "No telemetry response received from TCP target");
  // The text command has its own wait of at least 1.5 s, and neither time-out closes the link.
  EXPECT_GE(status.elapsed, 1500ms);
  expect_still_connected(host, target);
}

TEST(TcpLink, FourMebibytesPassAndOneByteMoreFails) {
  {
    // Each target and host lives in its own scope, so the first pair is gone before the second
    // starts.
    SimTarget target({"--fault", "cap-exact"});
    CommandHost host;
    ASSERT_EQ(host.call("tcp_connect", connect_args(target.endpoint())).reply, "null");
    // No block ever completes, so the capture runs to its deadline.
    EXPECT_EQ(bytes_of(host.call("tcp_capture", capture_args(4000)).reply).size(), 4u << 20);
  }
  SimTarget target({"--fault", "cap-plus-one"});
  CommandHost host;
  ASSERT_EQ(host.call("tcp_connect", connect_args(target.endpoint())).reply, "null");
  // One byte over the cap fails the capture but keeps the link, and the status command still gets
  // its exact reply.
  EXPECT_EQ(error_of(host.call("tcp_capture", capture_args(10000)).reply),
            "TCP capture exceeds 4 MiB");
  expect_still_connected(host, target);
  EXPECT_EQ(text_of(host.call("tcp_target_command", kStatusArgs).reply), kStatusReply);
}

TEST(TcpLink, EarlyBlockEndsTheCaptureLongBeforeTheTimeout) {
  SimTarget target({"--prof-version", "2", "--records", "3", "--noise", "10"});
  CommandHost host;
  ASSERT_EQ(host.call("tcp_connect", connect_args(target.endpoint())).reply, "null");
  CallResult capture = host.call("tcp_capture", capture_args(10000, 4));
  // 102 bytes: the 10 noise bytes plus a 92-byte version 2 snapshot of 3 records.
  EXPECT_EQ(bytes_of(capture.reply).size(), 102u);
  EXPECT_LT(capture.elapsed, 5000ms);
  std::vector<std::string> progress = host.messages(4);
  ASSERT_FALSE(progress.empty());
  // The last progress message reports every byte received and the full expected size.
  EXPECT_EQ(progress.back(), "{\"received\":102,\"expected\":102}");
}

// One message per chunk: every byte is counted by exactly one message, `expected` stays null
// until the header is in and then never changes, and every message precedes the reply.
TEST(TcpLink, ProgressArrivesInOrderOncePerChunkBeforeTheReply) {
  SimTarget target(
      {"--fault", "trickle", "--chunk", "61", "--gap-ms", "3", "--records", "60", "--noise", "25"});
  CommandHost host;
  ASSERT_EQ(host.call("tcp_connect", connect_args(target.endpoint())).reply, "null");
  CallResult capture = host.call("tcp_capture", capture_args(10000, 9));
  // The noise bytes count toward both received and expected.
  const std::uint64_t total = 25 + expected_snapshot(60, 5).size();
  ASSERT_EQ(bytes_of(capture.reply).size(), total);

  std::vector<std::string> progress = host.messages(9);
  ASSERT_GT(progress.size(), 10u);
  std::uint64_t last = 0;
  for (const std::string& text : progress) {
    auto message = boost::json::parse(text).as_object();
    std::uint64_t received = message.at("received").to_number<std::uint64_t>();
    EXPECT_GT(received, last) << text;
    last = received;
    // Below 25 + 32 bytes, that is the noise plus the first 32 snapshot bytes, expected must still
    // be null; from there on it must be the full total.
    if (received < 25 + 32) {
      EXPECT_TRUE(message.at("expected").is_null()) << text;
    } else {
      EXPECT_EQ(message.at("expected").to_number<std::uint64_t>(), total) << text;
    }
  }
  EXPECT_EQ(last, total);

  auto events = host.events();
  ASSERT_FALSE(events.empty());
  // The reply being the last event shows every progress message came before it.
  EXPECT_EQ(events.back().kind, CommandHost::Event::Kind::Reply);
}

TEST(TcpLink, LateReplyOfAnEarlierRequestIsDrained) {
  SimTarget target({"--fault", "late-reply", "--late-ms", "400"});
  CommandHost host;
  ASSERT_EQ(host.call("tcp_connect", connect_args(target.endpoint())).reply, "null");
  EXPECT_EQ(error_of(host.call("tcp_capture", capture_args(150)).reply),
            "No telemetry response received from TCP target");
  // The first request's reply is due 400 ms late, after the 150 ms capture gave up. The status
  // command must discard those waiting bytes and return only the status text.
  std::this_thread::sleep_for(700ms);  // the snapshot arrives meanwhile and waits on the link
  EXPECT_EQ(text_of(host.call("tcp_target_command", kStatusArgs).reply), kStatusReply);
}

TEST(TcpLink, PeerClosingMidSnapshotLosesTheLink) {
  // 500 records make the snapshot large enough that half of it arrives before the target closes.
  SimTarget target({"--fault", "close-mid-snapshot", "--records", "500"});
  CommandHost host;
  ASSERT_EQ(host.call("tcp_connect", connect_args(target.endpoint())).reply, "null");
  EXPECT_EQ(error_of(host.call("tcp_capture", capture_args(3000)).reply),
            "TCP target closed connection during capture");
  expect_closed(host);
}

TEST(TcpLink, ConnectToAPeerThatNeverAnswersGivesUpAfterTheConnectTimeout) {
  SimTarget target({"--fault", "no-accept"});
  CommandHost host;
  CallResult connect = host.call("tcp_connect", connect_args(target.endpoint()));
  EXPECT_EQ(error_of(connect.reply).rfind("Cannot connect to " + target.endpoint() + ": ", 0), 0u)
      << error_of(connect.reply);
  // The lower bound shows the connect waited for its time-out rather than failing at once; the
  // upper bound shows it gave up.
  EXPECT_GE(connect.elapsed, 1400ms);
  EXPECT_LT(connect.elapsed, 5000ms);
}

TEST(TcpLink, PoisonedStateRefusesEveryCommand) {
  CommandHost host;
  // The state object the TCP commands lock, reached directly so a lock can be held across a throw.
  auto& state = *host.states().get<TcpState>().connection;
  try {
    // The guard is released during unwinding while the exception is in flight, which the following
    // checks expect to leave the state poisoned.
    auto guard = state.lock();
    throw std::runtime_error("worker failed half way");
  } catch (const std::runtime_error&) {
  }
  // Every command, including connect and disconnect, is refused with the same text.
  EXPECT_EQ(error_of(host.call("tcp_connect", connect_args("127.0.0.1:1")).reply),
            "TCP connection state is poisoned");
  EXPECT_EQ(error_of(host.call("tcp_disconnect").reply), "TCP connection state is poisoned");
  EXPECT_EQ(error_of(host.call("tcp_capture", capture_args(500)).reply),
            "TCP connection state is poisoned");
}

}  // namespace
}  // namespace korvane
