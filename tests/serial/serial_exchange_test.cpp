// serial_capture and serial_target_command against the simulated target on a pseudo-terminal.
#include "serial/serial_state.hpp"

#include "harness/command_host.hpp"
#include "harness/invoke_script.hpp"
#include "harness/sim_target.hpp"

#include <gtest/gtest.h>
#include <boost/json.hpp>

#include <optional>
#include <regex>
#include <stdexcept>

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::CommandHost;
using testing::SimTarget;

// The capture limit is 4 * 1024 * 1024 = 4,194,304 bytes; the cap-exact fault sends exactly this
// many.
constexpr std::size_t kCap = 4 * 1024 * 1024;

// The front end's test for a lost link (isConnectionLostError): the workbench closes the port
// when a failure text matches it.
bool reads_as_lost_link(const std::string& text) {
  // Matched case-insensitively anywhere in the text, so a failure counts as a lost link when any
  // alternative occurs, for example "Serial port is not connected".
  static const std::regex pattern(
      R"(cannot clear (?:serial|tcp) input|cannot (?:send|flush) prof-|(?:\bserial|\btcp) )"
      R"(capture read failed|(?:\bserial device|\btcp target) closed|(?:\bserial port|\btcp )"
      R"(socket) is not (?:open|connected)|device (?:has been )?(?:disconnected|removed)|)"
      R"(networkerror)",
      std::regex::icase | std::regex::ECMAScript);
  return std::regex_search(text, pattern);
}

std::string connect_args(const SimTarget& target) {
  return boost::json::serialize(
      boost::json::object{{"portName", target.endpoint()}, {"baudRate", 115200}});
}

// Channel id 7 is the value each message event must carry in the first capture test.
std::string capture_args(int timeout_ms) {
  return R"({"timeoutMs":)" + std::to_string(timeout_ms) + R"(,"progress":"__CHANNEL__:7"})";
}

std::string command_args(const std::string& command) {
  return boost::json::serialize(boost::json::object{{"command", command}});
}

// A successful reply is a JSON array with one number per byte. An error reply throws, so the test
// stops with its text.
std::size_t byte_count(const Reply& reply) {
  if (!reply) throw std::runtime_error(reply.error());
  return boost::json::parse(*reply).as_array().size();
}

std::string text_of(const Reply& reply) {
  if (!reply) throw std::runtime_error(reply.error());
  std::string text;
  auto bytes = boost::json::parse(*reply);
  // Each array element is one byte value turned back into a character.
  for (const auto& b : bytes.as_array()) text.push_back(static_cast<char>(b.as_int64()));
  return text;
}

bool port_open(CommandHost& host) {
  auto guard = host.states().get<SerialState>().handle()->lock();
  return guard && **guard != nullptr;
}

TEST(SerialCapture, EndsWithTheFirstCompleteBlockAndReportsEveryChunkBeforeTheReply) {
  // 10 noise bytes and a version-2 block of 3 records: 16 + 72 + 4 bytes ending at 102; then
  // a bigger block paced like a serial line, which arrives in many chunks.
  for (auto args :
       {std::vector<std::string>{"--pty", "--noise", "10", "--prof-version", "2", "--records", "3"},
        std::vector<std::string>{"--pty", "--records", "300", "--baud", "921600"}}) {
    SimTarget target(args);
    CommandHost host;
    ASSERT_EQ(host.call("serial_connect", connect_args(target)).reply, "null");
    // The connect's reply is already recorded, so the count taken here lets the erase below keep
    // only the capture's events.
    std::size_t before = host.events().size();
    auto capture = host.call("serial_capture", capture_args(10000));
    ASSERT_TRUE(capture.reply) << capture.reply.error();
    EXPECT_LT(capture.elapsed, 5000ms) << "the capture waited for its deadline";

    auto events = host.events();
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back().kind, CommandHost::Event::Kind::Reply);
    std::uint64_t last_received = 0;
    std::optional<std::uint64_t> block_end;
    // Skips the last event, which was already checked to be the reply.
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
      ASSERT_EQ(events[i].kind, CommandHost::Event::Kind::Message);
      EXPECT_EQ(events[i].channel, 7u);
      auto message = boost::json::parse(events[i].json).as_object();
      auto received = message.at("received").to_number<std::uint64_t>();
      // received must grow strictly with each message, so no progress report repeats a count.
      EXPECT_GT(received, last_received);
      last_received = received;
      // expected stays null until the block's end is known and then keeps one value; going back to
      // null or changing value fails the test.
      if (!message.at("expected").is_null()) {
        auto expected = message.at("expected").to_number<std::uint64_t>();
        EXPECT_EQ(block_end.value_or(expected), expected);
        block_end = expected;
      } else {
        EXPECT_FALSE(block_end) << "expected went back to null";
      }
    }
    ASSERT_TRUE(block_end);
    // The last report must reach the block end, and the reply must hold exactly the bytes it
    // reported.
    EXPECT_GE(last_received, *block_end);
    EXPECT_EQ(byte_count(capture.reply), last_received);
    // Only the first scenario's argument list has seven entries, so the fixed block end is checked
    // for that scenario alone.
    if (args.size() == 7) {
      EXPECT_EQ(*block_end, 102u);
    }
  }
}

TEST(SerialTargetCommand, CollectsForTheFullTimeAndSendsNoProgress) {
  SimTarget target({"--pty"});
  CommandHost host;
  ASSERT_EQ(host.call("serial_connect", connect_args(target)).reply, "null");
  auto status = host.call("serial_target_command", command_args("prof-status"));
  // The reply is complete within milliseconds; the command still waits out its 1,500 ms.
  EXPECT_GE(status.elapsed, 1500ms);
  EXPECT_EQ(text_of(status.reply),
            "Profiler Status:\r\nEnabled: YES\r\nFrequency: 168000000 Hz\r\n");
  auto reset = host.call("serial_target_command", command_args("prof-reset"));
  EXPECT_EQ(text_of(reset.reply), "OK: profiler reset\r\n");
  // The count includes the connect's reply, so any progress message from either command would
  // raise it above three.
  EXPECT_EQ(host.events().size(), 3u);  // three replies, no messages
}

// Only exact, case-sensitive matches are accepted: padding, different case, a line ending and an
// unknown command all fail.
TEST(SerialTargetCommand, RefusesAnythingButTheTwoCommandsExactly) {
  SimTarget target({"--pty"});
  CommandHost host;
  ASSERT_EQ(host.call("serial_connect", connect_args(target)).reply, "null");
  for (auto command :
       {"PROF-STATUS", "prof-status ", " prof-reset", "prof-reset\r\n", "prof-dump", ""}) {
    auto result = host.call("serial_target_command", command_args(command));
    EXPECT_EQ(result.reply, std::unexpected("Unsupported target command")) << command;
    // A command that reached the port would wait out the 1,500 ms window, so finishing under 1 s
    // shows it was refused before any port use.
    EXPECT_LT(result.elapsed, 1000ms) << "the port was used for " << command;
  }
}

TEST(SerialCapture, FourMebibytesPassAndOneByteMoreFailsLeavingThePortOpen) {
  // 4 MiB cross a pseudo-terminal in about 0.6 s; the deadline leaves room for a loaded machine.
  {
    SimTarget target({"--pty", "--fault", "cap-exact"});
    CommandHost host;
    ASSERT_EQ(host.call("serial_connect", connect_args(target)).reply, "null");
    // A capture of exactly kCap bytes must succeed, with all of them in the reply.
    EXPECT_EQ(byte_count(host.call("serial_capture", capture_args(5000)).reply), kCap);
  }
  SimTarget target({"--pty", "--fault", "cap-plus-one"});
  CommandHost host;
  ASSERT_EQ(host.call("serial_connect", connect_args(target)).reply, "null");
  auto capture = host.call("serial_capture", capture_args(5000));
  // One byte past kCap fails the capture without closing the port, so a later command still works
  // on it.
  EXPECT_EQ(capture.reply, std::unexpected("Serial capture exceeds 4 MiB"));
  // The overflow text must not trip the front end's lost-link check, or the workbench would close
  // a working port.
  EXPECT_FALSE(reads_as_lost_link(capture.reply.error()));
  EXPECT_TRUE(port_open(host));
  EXPECT_EQ(text_of(host.call("serial_target_command", command_args("prof-reset")).reply),
            "OK: profiler reset\r\n");
}

TEST(SerialCapture, SilenceFailsAtTheDeadlineAndLateBytesAreClearedBeforeTheNextRequest) {
  // The target answers the first request a second late: after the capture has given up.
  SimTarget target({"--pty", "--fault", "late-reply", "--late-ms", "600"});
  CommandHost host;
  ASSERT_EQ(host.call("serial_connect", connect_args(target)).reply, "null");
  auto capture = host.call("serial_capture", capture_args(300));
  // The capture gives up at its 300 ms deadline, before the delayed reply arrives.
  EXPECT_EQ(capture.reply, std::unexpected("No telemetry response received from target"));
  EXPECT_GE(capture.elapsed, 300ms);
  EXPECT_FALSE(reads_as_lost_link(capture.reply.error()));
  std::this_thread::sleep_for(600ms);  // the late snapshot now waits in the port's input
  // The exact status text shows the stale snapshot was cleared from the input before the command
  // was sent; otherwise its bytes would lead the reply.
  EXPECT_EQ(text_of(host.call("serial_target_command", command_args("prof-status")).reply),
            "Profiler Status:\r\nEnabled: YES\r\nFrequency: 168000000 Hz\r\n");
}

TEST(SerialCapture, DeviceGoneReadsAsLostLinkAndThePortStaysOpenUntilDisconnect) {
  SimTarget target({"--pty", "--fault", "close-mid-snapshot", "--records", "200"});
  CommandHost host;
  ASSERT_EQ(host.call("serial_connect", connect_args(target)).reply, "null");
  auto first = host.call("serial_capture", capture_args(5000));
  ASSERT_FALSE(first.reply);
  // A vanished device must give a lost-link text promptly, not after the 5 s deadline.
  EXPECT_TRUE(reads_as_lost_link(first.reply.error())) << first.reply.error();
  EXPECT_LT(first.elapsed, 2500ms) << "the failure waited for the deadline";

  // The native side never closes the port by itself.
  EXPECT_TRUE(port_open(host));
  auto again = host.call("serial_capture", capture_args(5000));
  ASSERT_FALSE(again.reply);
  // The retry fails from the dead device itself, not from the not-connected check, since the port
  // object is still installed.
  EXPECT_NE(again.reply.error(), "Serial port is not connected");
  EXPECT_TRUE(reads_as_lost_link(again.reply.error())) << again.reply.error();

  EXPECT_EQ(host.call("serial_disconnect").reply, "null");
  // Only an explicit disconnect removes the port, after which the plain not-connected error
  // appears.
  EXPECT_EQ(host.call("serial_capture", capture_args(5000)).reply,
            std::unexpected("Serial port is not connected"));
}

// The timeout bounds 100 and 10000 are inclusive. Values that pass them reach the connection
// check, whose text also reads as a lost link.
TEST(SerialCapture, ArgumentsAndStateAreCheckedInOrder) {
  CommandHost host;
  const std::string timeout_text = "Serial capture timeout must be between 100 and 10000 ms";
  // The time-out is checked before the port.
  EXPECT_EQ(host.call("serial_capture", capture_args(99)).reply, std::unexpected(timeout_text));
  EXPECT_EQ(host.call("serial_capture", capture_args(10001)).reply, std::unexpected(timeout_text));
  for (int accepted : {100, 10000}) {
    auto reply = host.call("serial_capture", capture_args(accepted)).reply;
    EXPECT_EQ(reply, std::unexpected("Serial port is not connected"));
    EXPECT_TRUE(reads_as_lost_link(reply.error()));
  }
  EXPECT_EQ(host.call("serial_target_command", command_args("prof-status")).reply,
            std::unexpected("Serial port is not connected"));
  // A progress value without the __CHANNEL__: prefix fails argument decoding before the command
  // runs.
  EXPECT_EQ(host.call("serial_capture", R"({"timeoutMs":1000,"progress":"7"})").reply.error(),
            "invalid args `progress` for command `serial_capture`: invalid channel value `7`, "
            "expected a string in the `__CHANNEL__:ID` format");
}

// A port whose read fails as a bug would: by throwing.
class ThrowingPort final : public SerialPort {
 public:
  // Clearing and writing succeed, so the capture reaches read, where the throw happens.
  std::expected<void, std::string> clear_input() override { return {}; }
  std::expected<void, std::string> write_all(std::span<const std::uint8_t>) override { return {}; }
  std::expected<std::size_t, SerialReadError> read(std::span<std::uint8_t>) override {
    throw std::runtime_error("driver fault");
  }
};

// An exception inside the worker becomes an error text naming the task. Afterwards every serial
// command, connect included, reports the poisoned state.
TEST(SerialCapture, WorkerThatThrowsIsReportedAndPoisonsTheState) {
  CommandHost host;
  **host.states().get<SerialState>().handle()->lock() = std::make_unique<ThrowingPort>();
  auto failed = host.call("serial_capture", capture_args(1000)).reply;
  ASSERT_FALSE(failed);
  EXPECT_TRUE(std::regex_match(
      failed.error(),
      std::regex(R"(Serial worker failed: task \d+ panicked with message "driver fault")")))
      << failed.error();
  const auto poisoned = std::unexpected("Serial connection state is poisoned");
  EXPECT_EQ(host.call("serial_capture", capture_args(1000)).reply, poisoned);
  EXPECT_EQ(host.call("serial_target_command", command_args("prof-reset")).reply, poisoned);
  EXPECT_EQ(host.call("serial_disconnect").reply, poisoned);
  // Even a connect that would otherwise fail on /dev/null gets the poisoned text first.
  EXPECT_EQ(host.call("serial_connect", R"({"portName":"/dev/null","baudRate":9600})").reply,
            poisoned);
}

// The script connects, runs a reset, a capture on channel 3 and a listing in parallel, then
// disconnects; each output line is one reply or message.
TEST(SerialScript, CommandsQueueOnThePortAndTheListAnswersBesideThem) {
  SimTarget target({"--pty", "--prof-version", "3", "--records", "2"});
  auto run = testing::invoke_script(
      R"({"command":"serial_connect","args":)" + connect_args(target) + "}\n" +
      R"({"parallel":[{"command":"serial_target_command","args":{"command":"prof-reset"}},)"
      R"({"command":"serial_capture","args":{"timeoutMs":2000,"progress":"__CHANNEL__:3"}},)"
      R"({"command":"serial_list_ports"}]})"
      "\n"
      R"({"command":"serial_disconnect"})"
      "\n");
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  // At least the connect, the three parallel replies, one progress message and the disconnect.
  ASSERT_GE(run.lines.size(), 6u);
  EXPECT_EQ(run.lines.front(), R"({"ok":null})");
  EXPECT_EQ(run.lines.back(), R"({"ok":null})");
  std::optional<std::size_t> list, reset, capture, first_progress, last_progress;
  for (std::size_t i = 1; i + 1 < run.lines.size(); ++i) {
    const std::string& line = run.lines[i];
    if (line.starts_with(R"({"channel":3,)")) {
      if (!first_progress) first_progress = i;
      last_progress = i;
    } else if (line.starts_with(R"({"ok":[80,82,79,70,)")) {  // "PROF"
      capture = i;
    } else if (line.starts_with(R"({"ok":[79,75,58,32,)")) {  // "OK: "
      reset = i;
    } else {
      // Any other line between the first and the last is taken as the listing's reply.
      list = i;
    }
  }
  // Each parallel command must have replied, and the capture must have reported progress at least
  // once.
  ASSERT_TRUE(list && reset && capture && first_progress) << run.lines.size();
  // The capture's progress comes before its reply. (Whether it also comes after the reset's
  // reply is not fixed: the port is free as soon as the reset's job ends, before its reply has
  // travelled back through the runtime.)
  EXPECT_LT(*last_progress, *capture);
  // The list takes no lock: it answers while the 1.5 s reset still holds the port.
  EXPECT_LT(*list, *reset);
}

}  // namespace
}  // namespace korvane
